# The front doors. `make test` builds everything once in $(BUILD_DIR) with
# clang and the address and undefined-behaviour sanitizers, runs every test
# that way, then gives every fuzz target a short bounded run. The optimised
# build without sanitizers lives in $(RELEASE_DIR): `make run` builds and
# starts the label designer there, and the benchmarks are built there
# (`make bench-build`). Every target installs what the build needs first.

BUILD_DIR ?= build
RELEASE_DIR ?= build-release
JOBS ?= $(shell nproc)
# `make run FILE=label.kv4` opens a document (or a picture) at start.
FILE ?=

.PHONY: setup configure build test release bench-build run clean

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

# The optimised build, with the default compiler and no sanitizers. `make
# run` and `make bench-build` configure it alike, so that neither rebuilds
# what the other built.
RELEASE_CONFIGURE = cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# What `make run` builds beside the designer: the driver with the printer
# it installs into the build's machine (kavelo_setup_printer), so that the
# designer has a printer to print to, and the command-line tools.
RUN_TOOLS = kavelo_setup_printer kavelo-print port2png spooldump kavelo-render kavelo-make-samples \
  kavelo-photo-correct

release: setup
	$(RELEASE_CONFIGURE)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

bench-build: release

run: setup
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: there is no display to show Kavelo's window on."; \
	  echo "Run it from a desktop session, set DISPLAY to a running X server,"; \
	  echo "or start a virtual one: xvfb-run -a make run"; \
	  exit 1; \
	fi
	$(RELEASE_CONFIGURE)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target kavelo $(RUN_TOOLS)
	$(RELEASE_DIR)/bin/kavelo $(FILE)

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR)
