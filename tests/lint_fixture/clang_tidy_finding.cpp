// A finding for clang-tidy alone: 0 where nullptr is meant
// (modernize-use-nullptr).
int main()
{
    const int* pointer = 0;
    return pointer == nullptr ? 0 : 1;
}
