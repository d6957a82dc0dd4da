# The two entry points of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run test build-release build-test bench fuzz clean

run: build-release
	./build/release/corvane

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

build-release:
	tools/bootstrap
	cmake --preset release
	cmake --build --preset release --target corvane -j $(JOBS)

build-test:
	tools/bootstrap
	cmake --preset test
	cmake --build --preset test -j $(JOBS)

bench:
	tools/bootstrap
	cmake --preset release
	cmake --build --preset release --target corvane_bench -j $(JOBS)
	./build/release/bench/corvane_bench

fuzz:
	tools/bootstrap
	CC=clang CXX=clang++ cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

clean:
	rm -rf build
