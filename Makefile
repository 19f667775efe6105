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

run: build
	@$(BUILD)/cli/loopwright-cli $(EXAMPLE)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: CMAKE_FLAGS += -DLOOPWRIGHT_BUILD_BENCH=ON
bench: build
	@python3 bench/run_all.py $(BUILD)

clean:
	@rm -rf $(BUILD)
