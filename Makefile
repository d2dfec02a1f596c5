# The two front doors: `make run` starts the label designer, `make test`
# builds everything and runs every test. Both install what they need first.

BUILD_DIR ?= build
# `make run` builds an optimised program of its own, apart from the test
# build.
RUN_BUILD_DIR ?= build-release
JOBS ?= $(shell nproc)
# `make run FILE=label.kv4` opens a document (or a picture) at start.
FILE ?=

.PHONY: setup configure build test run clean

setup:
	bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: setup
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: there is no display to show Kavelo's window on."; \
	  echo "Run it from a desktop session, set DISPLAY to a running X server,"; \
	  echo "or start a virtual one: xvfb-run -a make run"; \
	  exit 1; \
	fi
	cmake -S . -B $(RUN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVELO_BENCH=OFF
	cmake --build $(RUN_BUILD_DIR) -j $(JOBS) --target kavelo
	$(RUN_BUILD_DIR)/bin/kavelo $(FILE)

clean:
	rm -rf $(BUILD_DIR) $(RUN_BUILD_DIR)
