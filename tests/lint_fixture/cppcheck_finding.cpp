// A finding for cppcheck alone: a null pointer read (nullPointer).
int main()
{
    const int* pointer = nullptr;
    return *pointer;
}
