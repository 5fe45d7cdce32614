// Compiled with the tests, never run: the build fails if the program stops
// showing what its README and manual describe. f takes its first CopyTest by
// value and its second by constant reference, print() only reads, and
// CopyTest has the constructor and setter the lesson uses. The program itself
// carries no such rule, so that a learner may change it and see what happens.
// The program's main is renamed by the build (main=copyDemoMain).

// The program is one file, with no header to include instead.
#include "../src/copy_demo.cpp" // NOLINT(bugprone-suspicious-include)

#include <type_traits>

static_assert(std::is_same_v<decltype(f), void(CopyTest, const CopyTest&)>,
              "f must take a copy and a constant reference: f(CopyTest, const CopyTest&)");
static_assert(std::is_same_v<decltype(&CopyTest::print), void (CopyTest::*)() const>,
              "print must be a constant member function: void print() const");
static_assert(std::is_same_v<decltype(&CopyTest::setI), void (CopyTest::*)(int)>,
              "setI must take an int: void setI(int)");
static_assert(std::is_constructible_v<CopyTest, int> && !std::is_convertible_v<int, CopyTest>,
              "CopyTest must be built from an int, explicitly");
