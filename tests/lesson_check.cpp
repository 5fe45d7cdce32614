// Compiled with the tests, never run: the tests' build (make test) fails,
// saying which part of the lesson broke, if the program stops showing what its
// README and manual describe. f takes its first CopyTest by value and its
// second by constant reference, print() only reads, CopyTest has the
// constructor and setter the lesson uses, and its copies are made and end
// without a word: no copy constructor or destructor of its own. The program
// itself carries no such rule, so that a learner may change it (the README's
// "Try it") and see what happens. A change to the lesson's shape that is
// meant (f taking both by reference, say) changes its rule here too, and the
// lesson that README.md tells: each message says so.
// The program's main is renamed by the build (main=copyDemoMain).

// The program is one file, with no header to include instead.
#include "../src/copy_demo.cpp" // NOLINT(bugprone-suspicious-include)

#include <type_traits>

static_assert(std::is_same_v<decltype(f), void(CopyTest, const CopyTest&)>,
              "f must take a copy and a constant reference: f(CopyTest, const CopyTest&)"
              " (a change meant: change this rule, in tests/lesson_check.cpp,"
              " and the lesson atop README.md)");
static_assert(std::is_same_v<decltype(&CopyTest::print), void (CopyTest::*)() const>,
              "print must be a constant member function: void print() const"
              " (a change meant: change this rule, in tests/lesson_check.cpp,"
              " and the lesson atop README.md)");
static_assert(std::is_same_v<decltype(&CopyTest::setI), void (CopyTest::*)(int)>,
              "setI must take an int: void setI(int)"
              " (a change meant: change this rule, in tests/lesson_check.cpp,"
              " and the lesson atop README.md)");
static_assert(std::is_constructible_v<CopyTest, int> && !std::is_convertible_v<int, CopyTest>,
              "CopyTest must be built from an int, explicitly"
              " (a change meant: change this rule, in tests/lesson_check.cpp,"
              " and the lesson atop README.md)");
// A destructor of its own also makes the copy non-trivial to this trait, so
// the copy is judged only where the destructor is the compiler's: a learner
// who adds a destructor is told of that alone.
static_assert(std::is_trivially_copy_constructible_v<CopyTest> ||
                  !std::is_trivially_destructible_v<CopyTest>,
              "the lesson shows a copy made member by member, silently: "
              "CopyTest must have no copy constructor of its own"
              " (a change meant: change this rule, in tests/lesson_check.cpp,"
              " and the lesson atop README.md)");
static_assert(std::is_trivially_destructible_v<CopyTest>,
              "the lesson shows the copy ending with f without a word: "
              "CopyTest must have no destructor of its own"
              " (a change meant: change this rule, in tests/lesson_check.cpp,"
              " and the lesson atop README.md)");
