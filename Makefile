# Short forms of the CMake presets in CMakePresets.json, where each build
# configuration is spelled once. A fresh clone needs nothing else: `make run`
# shows the demonstration, `make test` runs the quick tests, `make check` all
# that CI checks (see CONTRIBUTING.md).
# Extra CMake settings go in CMAKE_FLAGS, extra CTest options in CTEST_FLAGS:
#   make test CMAKE_FLAGS=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
#   make test CTEST_FLAGS='-R terminal'
#   make release-test CTEST_FLAGS='-R try_it'     (a slow test: make test has none)

# The checks below are recursive makes of their own; their folder names add
# nothing. (Set first: make 4.4 says which folder it enters before the first
# $(shell ...) that the variables below run.)
MAKEFLAGS += --no-print-directory

CMAKE       ?= cmake
CTEST       ?= ctest
CMAKE_FLAGS ?=
CTEST_FLAGS ?=
# Build jobs: one per core. make test, and the checks of the other builds
# (clang-test, sanitize, ...), run three tests per core: on the 2-core
# machine CONTRIBUTING.md names, that was quickest (fewer leave the cores
# idle while tests wait for a terminal or a pipe; four per core gained
# nothing more).
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
TEST_JOBS   ?= $(shell echo $$(($(JOBS) * 3)))
# (Each worked out once, not at each use: ?= defers it.)
JOBS        := $(JOBS)
TEST_JOBS   := $(TEST_JOBS)
# make release-test, with the slow tests, runs two per core: many wait on the
# network, qemu or a terminal while others build (101 s against 116 s with
# one per core, there; three per core built too much at once).
SLOW_TEST_JOBS ?= $(shell echo $$(($(JOBS) * 2)))
SLOW_TEST_JOBS := $(SLOW_TEST_JOBS)

# Every preset builds in build/PRESET; make run finds the program in release's.
RELEASE_DIR := build/release

# Where make package and make windows-package gather the packages, with their
# checksums in SHA256SUMS (sha256sum -c SHA256SUMS checks them).
DIST_DIR := dist

.PHONY: all configure configure-tests configure-all-tests build run test check release-test \
        install uninstall package clang-test sanitize memcheck hardened lint windows-test \
        windows-package check-dist check-beside screenshot clean

all: build

# configure_preset PRESET[,OPTIONS]: configures build/PRESET, with CMake's
# OPTIONS. A new folder is made for Ninja where it is installed, unless
# CMAKE_GENERATOR names a generator: Ninja configures and builds faster than
# Make (0.4 s less in a fresh make test, on the 2-core machine
# CONTRIBUTING.md names). A folder keeps its generator.
# A folder whose configure never finished (a mistake in CMakeLists.txt, no
# compiler) holds a cache but no build file: it is configured afresh, its
# cache dropped (--fresh), so that once the cause is mended the next make
# run, test or check goes on, with either generator.
ninja_if_found = $(if $(CMAKE_GENERATOR),,$(if $(shell command -v ninja),-G Ninja))
configured = $(or $(wildcard build/$(1)/build.ninja),$(wildcard build/$(1)/Makefile))
configure_preset = { $(CMAKE) --preset $(1) $(2) \
    $(if $(call configured,$(1)),,$(if $(wildcard build/$(1)/CMakeCache.txt),--fresh) $(ninja_if_found)) \
    $(CMAKE_FLAGS) || { echo 'The configure of build/$(1) failed: mend what CMake says above,' \
    'then run make again; it configures afresh.' >&2; exit 1; }; }

# Configures the release preset's folder when it is new, or when CMAKE_FLAGS
# asks for settings. Otherwise the build itself re-runs CMake if the project
# changed, so an up-to-date `make run` shows the program's output, not CMake's.
# It says only warnings and errors: the tests it leaves out are make test's
# to tell, not make run's.
must_configure := $(or $(strip $(CMAKE_FLAGS)),$(if $(call configured,release),,new))
configure:
ifneq ($(must_configure),)
	@$(call configure_preset,release,--log-level=WARNING)
endif

# make test and make release-test configure again, too, where the last
# configure left out tests that they would run for want of a tool (its
# record, tests/left-out, names them; make test runs no slow one): CMake
# looks anew for each tool it did not find, so one installed since is found
# and its tests run.
tools_missing_for = $(shell grep -qs '$(1)' $(RELEASE_DIR)/tests/left-out && echo yes)
configure-tests:
ifneq ($(or $(must_configure),$(call tools_missing_for,quick$$)),)
	@$(call configure_preset,release)
endif
configure-all-tests:
ifneq ($(or $(must_configure),$(call tools_missing_for,.)),)
	$(call configure_preset,release)
endif

build_release = $(CMAKE) --build --preset release --parallel $(JOBS)
build: configure
	$(build_release)

# The POSIX stand-in for the Windows console's pause, built beside the program,
# comes first on PATH, so the program pauses here as it does on Windows.
run: configure
	@$(CMAKE) --build --preset release --target copy_demo pause_stand_in --parallel $(JOBS)
	@PATH="$(CURDIR)/$(RELEASE_DIR):$$PATH" $(RELEASE_DIR)/copy_demo

# The quick tests: all but those labelled slow (fresh configures, packages, the
# terminal cases under shells other than /bin/sh).
test: configure-tests
	@$(build_release)
	@$(call with_not_run,$(RELEASE_DIR),quick,$(CTEST) --preset release --parallel $(TEST_JOBS) --label-exclude slow $(CTEST_FLAGS))

# with_not_run BUILD_DIR,quick|all,COMMAND: runs COMMAND, a CTest run in
# BUILD_DIR, its output kept in BUILD_DIR/ctest-run.log too (CTest's own
# --output-log), then says what did not run and why (CTest counts only what
# it ran), and ends as COMMAND did. The skip notes of earlier runs go first,
# so that only this run's are told, and CTest's list of the tests that
# failed, which a run where none fails leaves as it was. Within make check,
# only its end says it.
failed_list = Testing/Temporary/LastTestsFailed.log
with_not_run = (rm -rf $(1)/tests/skipped $(1)/ctest-run.log $(1)/$(failed_list); status=0; \
    $(3) --output-log $(1)/ctest-run.log || status=$$?; \
    $(if $(IN_CHECK),,sh tools/not_run.sh $(2) $(1);) exit $$status)

# Everything CI checks, each test that does not depend on the build once: all
# tests of the release build, the slow ones too (the packages' among them,
# whose Debian packages are built with Debian's hardening flags, by g++ and
# by clang++, their quick tests run: what make hardened checks); the quick
# tests of the program built with the sanitizers; memcheck; the linters,
# and the quick tests of the clang++ build they read (what make clang-test
# checks); the Windows build under Wine; and the packages in dist/, those
# the release tests made and checked (built once), gathered and their sums
# checked (check-dist) only where no stage before has failed: dist/ is
# emptied first, so that it never holds a package of a tree whose tests
# failed.
# Every other stage runs, even after one has failed. The release tests, the
# longest stage, run in view; the stages that build folders of their own run
# beside them (check-beside), one after another, each into its log,
# build/check/STAGE.log, shown where it failed (on two cores, make check
# then took 13% less time than with every stage in turn). The end names
# what did not run, the tests that failed, as CTest listed them in each
# folder (and how many it did not run because a test they need failed), and
# the stages that failed. Interrupted, make check stops the stages beside
# too.
check_stages := release-test sanitize memcheck lint windows-test package windows-package check-dist
check_gathers := package windows-package check-dist
check_beside = $(filter-out release-test $(check_gathers),$(check_stages))
check_log := build/check
check:
	@rm -rf $(tested_packages) $(DIST_DIR) $(check_log) build/*/tests/skipped build/*/ctest-run.log \
	    build/*/$(failed_list); \
	mkdir -p $(check_log); \
	setsid -w sh -c 'echo $$$$ >$(check_log)/session && exec "$$@"' sh $(MAKE) check-beside \
	    </dev/null >/dev/null 2>&1 & beside=$$!; \
	stop_beside='[ ! -s $(check_log)/session ] || kill -TERM -$$(cat $(check_log)/session) 2>/dev/null'; \
	trap "$$stop_beside; exit 130" INT; trap "$$stop_beside; exit 143" TERM; trap "$$stop_beside; exit 129" HUP; \
	for stage in $(filter release-test,$(check_stages)); do \
	    echo "make check: $$stage; beside it, each into $(check_log)/STAGE.log: $(check_beside)"; \
	    $(MAKE) $$stage IN_CHECK=yes || echo $$stage >>$(check_log)/failed; \
	done; \
	wait $$beside; \
	for stage in $(check_beside); do \
	    if grep -qx "$$stage" $(check_log)/failed 2>/dev/null; then \
	        echo "make check: $$stage failed; its log, $(check_log)/$$stage.log:"; \
	        cat $(check_log)/$$stage.log; \
	    else \
	        echo "make check: $$stage passed ($(check_log)/$$stage.log)"; \
	    fi; \
	done; \
	failed=$$(for stage in $(check_stages); do \
	    ! grep -qx "$$stage" $(check_log)/failed 2>/dev/null || printf ' %s' "$$stage"; done); \
	for stage in $(filter $(check_gathers),$(check_stages)); do \
	    echo "make check: $$stage"; \
	    case $$stage in \
	    package|windows-package) \
	        if [ -n "$$failed" ]; then \
	            echo "make check: $$stage not run: no package is gathered after a failed stage"; \
	            continue; \
	        fi; \
	        $(MAKE) $$stage IN_CHECK=yes FROM_TESTS=yes ;; \
	    check-dist) \
	        if [ -n "$$failed" ]; then \
	            echo "make check: $$stage not run: no package was gathered"; \
	            continue; \
	        fi; \
	        $(MAKE) $$stage ;; \
	    esac || failed="$$failed $$stage"; \
	done; \
	sh tools/not_run.sh all build/*; \
	sh tools/failed_tests.sh build/*; \
	if [ -n "$$failed" ]; then echo "make check failed at:$$failed" >&2; exit 1; fi; \
	echo 'make check passed: every stage.'

# make check's stages that build folders of their own, one after another,
# each into its log in build/check; each that failed named in
# build/check/failed.
check-beside:
	@for stage in $(check_beside); do \
	    case $$stage in \
	    clang-test|sanitize|hardened) \
	        $(MAKE) $$stage IN_CHECK=yes CTEST_FLAGS="--label-exclude 'slow|independent'" ;; \
	    *) $(MAKE) $$stage IN_CHECK=yes ;; \
	    esac >$(check_log)/$$stage.log 2>&1 || echo "$$stage" >>$(check_log)/failed; \
	done

# All tests of the release build, the slow ones too.
release-test: configure-all-tests
	$(build_release)
	$(call with_not_run,$(RELEASE_DIR),all,$(CTEST) --preset release --parallel $(SLOW_TEST_JOBS) $(CTEST_FLAGS))

# dist/ as a download: SHA256SUMS lists every package there, by its bare name,
# and nothing else, and every sum holds.
check-dist:
	cd $(DIST_DIR) && sha256sum --strict -c SHA256SUMS
	cd $(DIST_DIR) && test "$$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS)" = \
	    "$$(LC_ALL=C ls | grep -vx SHA256SUMS)"

# Installs the program, stripped, under CMAKE_INSTALL_PREFIX (/usr/local unless
# configured otherwise); INSTALL_FLAGS=--prefix=DIR installs elsewhere. Its
# record holds the DESTDIR and the files (cmake --install's manifest, which a
# package build would write again for files of its own).
install_record := $(RELEASE_DIR)/make-install-record.txt
install: build
	$(CMAKE) --install $(RELEASE_DIR) --strip $(INSTALL_FLAGS)
	@sh tools/uninstall.sh record $(RELEASE_DIR)/install_manifest.txt $(install_record)

# Undoes make install (give it the same DESTDIR, or it removes nothing):
# removes what its record lists, naming each file, and the record.
uninstall:
	@sh tools/uninstall.sh $(install_record)

# Debian's build flags (dpkg-buildflags, all hardening on), for the hardened
# checks. CMake reads no CPPFLAGS: they join the compilers' flags.
hardened_flags = eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
    export CFLAGS="$$CFLAGS $$CPPFLAGS" CXXFLAGS="$$CXXFLAGS $$CPPFLAGS"

# The Linux packages, gathered in dist/ with their checksums: a .tar.gz of the
# release build (static, for any glibc Linux; its name says the processor),
# and the Debian package, which debhelper builds from debian/ in a copy of the
# source under build/deb/. ARCH=arm64 makes them for 64-bit ARM instead, both
# cross-built (the arm64 preset; dpkg-buildpackage --host-arch arm64), beside
# this machine's own in dist/.
# With FROM_TESTS=yes (as make check and CI ask), make package and make
# windows-package gather the packages that the tests made and checked, by
# make in a copy of the source (make-package.KIND), rather than make them
# again; where no test made them, they make them as usual.
ARCH ?=
tested_packages := $(RELEASE_DIR)/tested-packages
tested_kind = $(if $(filter yes,$(FROM_TESTS)),$(wildcard $(tested_packages)/$(1)/dist/SHA256SUMS))
ifneq ($(call tested_kind,$(or $(ARCH),linux)),)
package:
	$(call gather_tested,$(or $(ARCH),linux))
else ifeq ($(ARCH),)
package: build
	$(call package_tgz,release)
	sh tools/build_deb.sh build/deb/out
	$(call publish,copy-demo_*_$$(dpkg --print-architecture).deb,build/deb/out/copy-demo_*.deb)
else ifeq ($(ARCH),arm64)
package:
	$(call configure_preset,arm64)
	$(CMAKE) --build --preset arm64 --parallel $(JOBS)
	$(call package_tgz,arm64)
	sh tools/build_deb.sh build/deb-arm64/out build/deb-arm64 arm64
	$(call publish,copy-demo_*_arm64.deb,build/deb-arm64/out/copy-demo_*.deb)
else
package:
	@echo 'ARCH=$(ARCH): make package knows this machine'"'"'s architecture and arm64' >&2; exit 1
endif

# package_tgz PRESET: the .tar.gz of build/PRESET, by CPack, into $(DIST_DIR).
package_tgz = $(CMAKE) --build --preset $(1) --target package && \
    $(call publish,copy_demo-*-$(call system_of,build/$(1)).tar.gz,build/$(1)/copy_demo-$(call version_of,build/$(1))-$(call system_of,build/$(1)).tar.gz)

# version_of BUILD_DIR: the project's version, as BUILD_DIR's configure read it.
version_of = $$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(1)/CMakeCache.txt)
# system_of BUILD_DIR: the system and processor that BUILD_DIR's packages name
# (Linux-x86_64, say).
system_of = $$(sed -n 's/^set(CPACK_SYSTEM_NAME "\(.*\)")$$/\1/p' $(1)/CPackConfig.cmake)

# publish OLD_PATTERN,PACKAGE: PACKAGE replaces the packages in $(DIST_DIR) that
# OLD_PATTERN names (other versions of it), then SHA256SUMS is written anew
# for every package there, in file name order.
publish = mkdir -p $(DIST_DIR) && rm -f $(DIST_DIR)/$(1) && cp $(2) $(DIST_DIR)/ && \
    cd $(DIST_DIR) && rm -f SHA256SUMS && LC_ALL=C sha256sum -- $$(LC_ALL=C ls) >SHA256SUMS

# gather_tested KIND: publishes each package in $(tested_packages)/KIND/dist,
# replacing its other versions (its name with any version).
gather_tested = for package in $(tested_packages)/$(1)/dist/*; do \
        name=$${package\#\#*/}; [ "$$name" != SHA256SUMS ] || continue; \
        other_versions=$$(echo "$$name" | sed 's/[0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]*/*/'); \
        ($(call publish,$$other_versions,$$package)) || exit 1; \
    done

# workflow PRESET: configure, build and test PRESET, as
# `cmake --workflow --preset PRESET` does, with CMAKE_FLAGS and CTEST_FLAGS.
workflow = $(call configure_preset,$(1)) && \
    $(CMAKE) --build --preset $(1) --parallel $(JOBS) && \
    $(call with_not_run,build/$(1),all,$(CTEST) --preset $(1) --parallel $(TEST_JOBS) $(CTEST_FLAGS))

# The same tests, built with clang++.
clang-test:
	$(call workflow,clang)

# The Linux tests against a build with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(call workflow,sanitize)

# One run of a dynamically linked build under valgrind's memcheck.
memcheck:
	$(call workflow,memcheck)

# The tests of builds with Debian's flags, with g++ and with clang++, the
# flags asked for once (dpkg-buildflags is a Perl program's start).
hardened:
	$(hardened_flags) && $(call workflow,hardened-gcc) && $(call workflow,hardened-clang)

# The linters: clang-tidy and cppcheck on each C++ and C source as clang++
# compiles it; as tests, clang-format on those sources, shellcheck on the
# scripts, actionlint on the hosted CI's workflow, and CMake reading the
# presets. Any finding fails. Then the quick tests of that build, which is
# the clang preset's with the linters on: make check need not build it again.
lint:
	$(call workflow,lint)

# The tests of a Windows build, cross-built with MinGW-w64 and run under Wine,
# and its .zip.
windows-test:
	$(call workflow,windows)
ifneq ($(call tested_kind,windows),)
windows-package:
	$(call gather_tested,windows)
else
windows-package:
	$(call configure_preset,windows)
	$(CMAKE) --build --preset windows --parallel $(JOBS)
	$(CMAKE) --build --preset windows --target package
	$(call publish,copy_demo-*-win64.zip,build/windows/copy_demo-$(call version_of,build/windows)-win64.zip)
endif

# The README's picture, docs/console-window.png: the screenshot that the
# windows.console_window test takes of the program's console window under
# Wine, once the test has seen the window show the program's lines and the
# Windows console's prompt as the records hold them; the picture carries
# them, in its comment, so that docs_output can tell a picture of another
# output. The chunks excluded are those -strip drops (it would drop the
# comment too): the file times that convert would otherwise record, and the
# colour notes.
# Needs xvfb, xauth, xdotool and imagemagick.
screenshot:
	$(call configure_preset,windows)
	$(CMAKE) --build --preset windows --parallel $(JOBS)
	$(CTEST) --preset windows -R '^windows\.console_window$$' $(CTEST_FLAGS)
	convert build/windows/console-window.png -define png:exclude-chunks=date,time,bKGD,cHRM,gAMA \
	    -set comment "$$(awk -v prompt="$$(cat tests/expected_prompt.txt)" '$$0 == prompt { exit } { print }' \
	        tests/expected_output.txt; cat tests/expected_wine_prompt.txt)" docs/console-window.png

# Removes every build and the gathered packages, and nothing else.
clean:
	rm -rf build $(DIST_DIR)
