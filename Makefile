# Shortcuts over CMake. Every target configures first, so a fresh clone needs
# nothing else: `make run` shows the demonstration, `make test` runs the tests.
# The other checks each build in a folder of their own (see the README).
# Extra CMake settings go in CMAKE_FLAGS, e.g. make test CMAKE_FLAGS=-DCOPY_DEMO_WARNINGS_AS_ERRORS=ON

BUILD_DIR    ?= build
CMAKE        ?= cmake
CTEST        ?= ctest
CMAKE_FLAGS  ?=
CTEST_FLAGS  ?=
JOBS         ?= 2
CLANG_TIDY   ?= clang-tidy
CLANG_FORMAT ?= clang-format
CPPCHECK     ?= cppcheck
SHELLCHECK   ?= shellcheck

CXX_SOURCES   := $(shell find src tests -name '*.cpp' -o -name '*.hpp')
SHELL_SCRIPTS := platform/posix/Pause .ci/run $(wildcard tests/*.sh)

.PHONY: all configure build run test install clang-test sanitize memcheck lint \
        windows-test clean

all: build

configure:
	$(CMAKE) -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	$(CMAKE) --build $(BUILD_DIR) --parallel $(JOBS)

# The POSIX stand-in for the Windows console's pause comes first on PATH, so the
# program pauses here as it does on Windows.
run: build
	PATH="$(CURDIR)/platform/posix:$$PATH" $(BUILD_DIR)/copy_demo

test: build
	$(CTEST) --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) $(CTEST_FLAGS)

install: build
	$(CMAKE) --install $(BUILD_DIR)

# The same tests, built with clang++.
clang-test:
	$(MAKE) test BUILD_DIR=build-clang CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)"

# The Linux tests against a build with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD_DIR=build-sanitize \
	    CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOPY_DEMO_SANITIZE=ON $(CMAKE_FLAGS)"

# One run of a dynamically linked build under valgrind's memcheck.
memcheck:
	$(MAKE) test BUILD_DIR=build-memcheck CTEST_FLAGS="-R ^memcheck$$" \
	    CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)"

# clang-tidy, clang-format and cppcheck on the C++ sources, shellcheck on the
# scripts. Any finding fails.
lint:
	$(CMAKE) -S . -B build-lint -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCOPY_DEMO_TESTS=OFF $(CMAKE_FLAGS)
	$(CLANG_TIDY) -p build-lint --quiet $(CXX_SOURCES)
	$(CLANG_FORMAT) --dry-run --Werror $(CXX_SOURCES)
	$(CPPCHECK) --enable=all --inconclusive --std=c++17 --error-exitcode=1 \
	    --suppress=missingIncludeSystem --inline-suppr --quiet $(CXX_SOURCES)
	$(SHELLCHECK) --source-path=SCRIPTDIR --external-sources $(SHELL_SCRIPTS)

# The tests of a Windows build, cross-built with MinGW-w64 and run under Wine.
windows-test:
	$(MAKE) test BUILD_DIR=build-windows \
	    CMAKE_FLAGS="-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)"

clean:
	rm -rf $(BUILD_DIR) build-clang build-sanitize build-memcheck build-lint build-windows
