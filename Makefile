# The two front doors: `make run` starts the label designer, `make test`
# builds everything and runs every test. Both install what they need first.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build test clean

setup:
	bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
