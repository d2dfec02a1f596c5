# The front doors. `make test` builds everything once in $(BUILD_DIR) with
# clang and the address and undefined-behaviour sanitizers, runs every test
# that way, then gives every fuzz target a short bounded run. The optimised
# build without sanitizers lives in $(RELEASE_DIR): the benchmarks are built
# there (`make bench-build`), and so is the program `make run` starts.
# Every target installs what the build needs first.

BUILD_DIR ?= build
RELEASE_DIR ?= build-release
JOBS ?= $(shell nproc)

.PHONY: setup configure build test release bench-build clean

setup:
	bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DKAVELO_SANITIZE=ON -DKAVELO_FUZZ=ON -DKAVELO_WERROR=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE fuzz
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -L fuzz

# The optimised build, with the default compiler and no sanitizers.
release: setup
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(RELEASE_DIR) -j $(JOBS)

bench-build: release

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR)
