# Thin wrapper over CMake: `make run` and `make test` set up everything they need.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
EXAMPLE := UAGCUUAUCAGACUGAUGUUGA

.PHONY: deps configure build run test bench clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Opens the window; where it cannot open, designs the example on the command line instead.
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are unset), so the window cannot open; designing $(EXAMPLE) with loopwright-cli instead"; \
	  $(BUILD)/cli/loopwright-cli $(EXAMPLE); \
	elif [ ! -x $(BUILD)/ui/loopwright ]; then \
	  echo "make run: the window is not built (LOOPWRIGHT_BUILD_GUI is OFF); designing $(EXAMPLE) with loopwright-cli instead"; \
	  $(BUILD)/cli/loopwright-cli $(EXAMPLE); \
	else \
	  $(BUILD)/ui/loopwright; \
	fi

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: CMAKE_FLAGS += -DLOOPWRIGHT_BUILD_BENCH=ON
bench: build
	@$(BUILD)/bench/loopwright_bench

clean:
	@rm -rf $(BUILD)
