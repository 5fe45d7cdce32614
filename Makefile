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

# The builds below are recursive makes of their own; their folder names add nothing.
MAKEFLAGS    += --no-print-directory
CLANG_TIDY   ?= clang-tidy
CLANG_FORMAT ?= clang-format
CPPCHECK     ?= cppcheck
SHELLCHECK   ?= shellcheck

SOURCES       := $(shell find src tests -name '*.cpp' -o -name '*.hpp' -o -name '*.c')
SHELL_SCRIPTS := platform/posix/Pause .ci/run $(wildcard tests/*.sh)

.PHONY: all configure build run test install package clang-test sanitize memcheck \
        lint windows-test windows-package hardened clean

all: build

# Configures a new build folder, or an existing one when CMAKE_FLAGS asks for
# settings. Otherwise the build itself re-runs CMake if the project changed, so
# an up-to-date `make run` shows the program's output, not CMake's messages.
must_configure := $(or $(strip $(CMAKE_FLAGS)),$(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,new))
configure:
ifneq ($(must_configure),)
	$(CMAKE) -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
endif

build: configure
	$(CMAKE) --build $(BUILD_DIR) --parallel $(JOBS)

# The POSIX stand-in for the Windows console's pause comes first on PATH, so the
# program pauses here as it does on Windows.
run: configure
	@$(CMAKE) --build $(BUILD_DIR) --target copy_demo --parallel $(JOBS)
	@PATH="$(CURDIR)/platform/posix:$$PATH" $(BUILD_DIR)/copy_demo

test: build
	$(CTEST) --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) $(CTEST_FLAGS)

# Installs the program, stripped, under CMAKE_INSTALL_PREFIX (/usr/local unless
# configured otherwise); INSTALL_FLAGS=--prefix=DIR installs elsewhere.
install: build
	$(CMAKE) --install $(BUILD_DIR) --strip $(INSTALL_FLAGS)

# A .tar.gz and a Debian package of the build, in it.
package: build
	$(CMAKE) --build $(BUILD_DIR) --target package

# The same tests, built with clang++.
clang-test:
	$(MAKE) test BUILD_DIR=build-clang \
	    CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang $(CMAKE_FLAGS)"

# The Linux tests against a build with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD_DIR=build-sanitize \
	    CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOPY_DEMO_SANITIZE=ON $(CMAKE_FLAGS)"

# One run of a dynamically linked build under valgrind's memcheck.
memcheck:
	$(MAKE) test BUILD_DIR=build-memcheck CTEST_FLAGS="-R ^memcheck$$" \
	    CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)"

# clang-tidy, clang-format and cppcheck on the C++ and C sources, shellcheck on
# the scripts. Any finding fails.
lint:
	$(CMAKE) -S . -B build-lint -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON $(CMAKE_FLAGS)
	$(CLANG_TIDY) -p build-lint --quiet $(SOURCES)
	$(CLANG_FORMAT) --dry-run --Werror $(SOURCES)
	$(CPPCHECK) --enable=all --inconclusive --error-exitcode=1 \
	    --suppress=missingIncludeSystem --inline-suppr --quiet $(SOURCES)
	$(SHELLCHECK) --source-path=SCRIPTDIR --external-sources $(SHELL_SCRIPTS)

# The tests of a Windows build, cross-built with MinGW-w64 and run under Wine,
# and its .zip.
WINDOWS_BUILD = BUILD_DIR=build-windows \
    CMAKE_FLAGS="-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)"
windows-test:
	$(MAKE) test $(WINDOWS_BUILD)
windows-package:
	$(MAKE) package $(WINDOWS_BUILD)

# The tests of builds with a Debian packager's flags (dpkg-buildflags, all
# hardening on), with g++ and with clang++.
HARDENED_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
    CPPFLAGS=$$(dpkg-buildflags --get CPPFLAGS); \
    CFLAGS="$$(dpkg-buildflags --get CFLAGS) $$CPPFLAGS" \
    CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$CPPFLAGS" \
    LDFLAGS=$$(dpkg-buildflags --get LDFLAGS)
hardened:
	$(HARDENED_FLAGS) $(MAKE) test BUILD_DIR=build-hardened-gcc \
	    CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc $(CMAKE_FLAGS)"
	$(HARDENED_FLAGS) $(MAKE) test BUILD_DIR=build-hardened-clang \
	    CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang $(CMAKE_FLAGS)"

clean:
	rm -rf $(BUILD_DIR) build-clang build-sanitize build-memcheck build-lint build-windows \
	    build-hardened-gcc build-hardened-clang
