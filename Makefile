# The two entry points of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
# The fuzz targets and the sanitized test build are compiled with clang; the targets of the live
# back-end's peers start a virtual X server and a private D-Bus daemon.
FUZZ_PACKAGES := clang libclang-rt-dev xvfb dbus-daemon
# The tests need clang, a virtual X server with a window manager (and its keyboard tools), private
# D-Bus buses with the accessibility bus launcher and a stand-in for the login manager, and a sound
# server of their own.
TEST_PACKAGES := clang libclang-rt-dev xvfb openbox x11-xkb-utils dbus-daemon at-spi2-core python3-dbusmock pulseaudio
# The kernel tests boot Debian's stock kernel under QEMU with a busybox initramfs, and check what
# the program posts at an Xorg server (dummy video, libinput input) inside that machine (xprop
# tells when the window manager and a window are up, wmctrl asks it to activate one).
TEST_PACKAGES += qemu-system-x86 linux-image-amd64 busybox-static \
  xserver-xorg-core xserver-xorg-video-dummy xserver-xorg-input-libinput xinput x11-utils wmctrl
FUZZ_SECONDS ?= 60
# One fuzz target per fuzz/<name>.cmake. Only these and what they link are built with clang.
FUZZ_TARGETS := $(patsubst fuzz/%.cmake,fuzz_%,$(wildcard fuzz/*.cmake))

.PHONY: run test build-release build-bench build-test bench fuzz fuzz-smoke clean

run: build-release
	./build/release/ui/main/corvane

# The tests, and the release program that `make run` starts, started once as the test build's
# start test starts its own (the tests may also run the release program). After ctest, why each
# skipped test did not run (ctest shows only "***Skipped"); the run's status is ctest's.
test: build-test build-release
	tools/check-start ./build/release/ui/main/corvane 3
	cd build/test && rm -f ctest-results.xml && status=0 && \
	  { ctest --output-on-failure --output-junit ctest-results.xml --timeout 300 -j $(JOBS) || status=$$?; } && \
	  ../../tools/ctest-skips ctest-results.xml; exit $$status

build-release:
	tools/bootstrap
	cmake --preset release
	cmake --build --preset release --target corvane -j $(JOBS)

# The release program and the benchmarks, as `make bench` builds them (CI builds both).
build-bench: build-release
	cmake --build --preset release --target corvane_bench -j $(JOBS)

build-test:
	tools/bootstrap $(TEST_PACKAGES)
	cmake --preset test
	cmake --build --preset test -j $(JOBS)

bench: build-bench
	./build/release/bench/corvane_bench

fuzz:
	tools/bootstrap $(FUZZ_PACKAGES)
	CC=clang CXX=clang++ cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(FUZZ_TARGETS)

# Every fuzz target for FUZZ_SECONDS from its seed corpus. New inputs and crash files go under
# build/fuzz, never into the seed folders.
fuzz-smoke: fuzz
	@set -e; for f in fuzz/*.cmake; do \
	  name=$$(basename $$f .cmake); \
	  mkdir -p build/fuzz/found/$$name build/fuzz/crashes; \
	  echo "fuzz-smoke: $$name for $(FUZZ_SECONDS) s"; \
	  ./build/fuzz/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build/fuzz/crashes/$$name- build/fuzz/found/$$name fuzz/corpus/$$name; \
	done

clean:
	rm -rf build
