# Shortcuts over CMake. Every target configures first, so a fresh clone needs
# nothing else: `make run` shows the demonstration, `make test` runs the tests.
# Extra CMake settings go in CMAKE_FLAGS, e.g. make test CMAKE_FLAGS=-DCOPY_DEMO_WARNINGS_AS_ERRORS=ON
# `make windows-test` cross-builds for Windows and tests that under Wine.

BUILD_DIR   ?= build
WINDOWS_DIR ?= build-windows
CMAKE       ?= cmake
CTEST       ?= ctest
CMAKE_FLAGS ?=
JOBS        ?= 2

.PHONY: all configure build run test install windows windows-test clean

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
	$(CTEST) --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS)

install: build
	$(CMAKE) --install $(BUILD_DIR)

windows:
	$(CMAKE) -S . -B $(WINDOWS_DIR) --toolchain cmake/toolchains/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)
	$(CMAKE) --build $(WINDOWS_DIR) --parallel $(JOBS)

windows-test: windows
	$(CTEST) --test-dir $(WINDOWS_DIR) --output-on-failure --parallel $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_DIR)
