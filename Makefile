# Thin wrapper over CMake: `make run` and `make test` set up everything they need.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
EXAMPLE := UAGCUUAUCAGACUGAUGUUGA

.PHONY: deps configure build run test tidy tsan bench fuzz package package-test web web-test clean

deps:
	@scripts/install-deps

# Only CMake's notices, warnings and errors: what matters to the user, without the status lines.
configure: deps
	@cmake -S . -B $(BUILD) --log-level=NOTICE $(CMAKE_FLAGS)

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

# clang-tidy's checks (.clang-tidy) over the program's sources, from the build's compile commands.
tidy: build
	@scripts/tidy $(BUILD)

# The tests that run threads (the batching core, the command line end to end, design_many)
# built and run with ThreadSanitizer, in a build of their own without the window and Calc.
TSAN_BUILD ?= build-thread
TSAN_TARGETS := batch_test cli_program_test loopwright-cli loopwright_python worked_example_json
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) --log-level=NOTICE -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DLOOPWRIGHT_SANITIZE_THREAD=ON -DLOOPWRIGHT_BUILD_GUI=OFF -DLOOPWRIGHT_BUILD_CALC=OFF
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	@ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) \
	  -R '^(DesignStream|ReferenceSource|CliProgram)[.]|^python_design_many$$'

# Benchmarks build in a folder of their own, so their flags never reach the build that
# `make test` uses. The window's benchmarks are among its tests, so both are built; the page
# is built too, for its rows.
BENCH_BUILD ?= build-bench
bench:
	@$(MAKE) --no-print-directory build BUILD=$(BENCH_BUILD) \
	  CMAKE_FLAGS="-DLOOPWRIGHT_BUILD_BENCH=ON -DLOOPWRIGHT_BUILD_GUI=ON -DLOOPWRIGHT_BUILD_TESTS=ON $(CMAKE_FLAGS)"
	@$(MAKE) --no-print-directory web
	@cd tests/web && npm install --no-audit --no-fund --silent
	@python3 bench/run_all.py $(BENCH_BUILD)

# Each fuzz target for FUZZ_SECONDS, with AddressSanitizer and UBSan, from the seed corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := design input structure
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) --log-level=NOTICE -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOPWRIGHT_BUILD_GUI=OFF -DLOOPWRIGHT_BUILD_CALC=OFF \
	  -DLOOPWRIGHT_BUILD_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzz)
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target && \
	  $(FUZZ_BUILD)/tests/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/$$target- $(FUZZ_BUILD)/corpus/$$target tests/fuzz/corpus/$$target \
	    || exit 1; \
	done

# The Debian package, built for the prefix /usr with everything in it, in a folder of its own
# without the tests; or PACKAGE_BUILD=$(BUILD) packs that build, configured again for /usr:
# $(PACKAGE_BUILD)/loopwright_<version>_amd64.deb.
PACKAGE_BUILD ?= build-package
package:
	@scripts/install-deps package
	@cmake -S . -B $(PACKAGE_BUILD) --log-level=NOTICE -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=/usr -DLOOPWRIGHT_BUILD_GUI=ON -DLOOPWRIGHT_BUILD_CALC=ON \
	  -DLOOPWRIGHT_BUILD_PYTHON=ON \
	  $(if $(filter $(BUILD),$(PACKAGE_BUILD)),,-DLOOPWRIGHT_BUILD_TESTS=OFF) $(CMAKE_FLAGS)
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/loopwright_*_amd64.deb

# The package installed into a clean Debian 12 root, its programs run there, then purged
# (scripts/package-test; needs root and the network).
package-test: package
	@scripts/install-deps package-test
	@scripts/package-test $$(ls -t $(PACKAGE_BUILD)/loopwright_*_amd64.deb | head -n 1)

# The page in the browser: the engine compiled to WebAssembly by Debian's Emscripten (which
# finds its acorn through NODE_PATH), single-threaded and at -O2, with zlib and libxlsxwriter
# from Debian's sources, into $(WEB_BUILD)/page beside the page, Primer3's tables and the
# reference set. Only the page's targets are built.
WEB_BUILD ?= build-web
WEB_SOURCES ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/loopwright/web-sources
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
WEB_LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
web:
	@scripts/install-deps web
	@scripts/web-sources $(WEB_SOURCES)
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) --log-level=NOTICE \
	  -DLOOPWRIGHT_WEB_SOURCES=$(WEB_SOURCES) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_C_FLAGS_RELEASE=-O2 $(WEB_LAUNCHER) >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target web_page

# The page's tests: the binding run by Node beside the command line's JSON, then the page in
# Debian's headless Chromium, driven by puppeteer-core (tests/web/package-lock.json pins it).
web-test: web configure
	@cmake --build $(BUILD) -j $(JOBS) --target loopwright-cli
	@node --test-reporter=tap tests/web/binding_check.js $(WEB_BUILD)/page $(BUILD)/cli/loopwright-cli
	@cd tests/web && npm install --no-audit --no-fund --silent
	@node --test-reporter=tap tests/web/page_test.js $(WEB_BUILD)/page $(BUILD)/cli/loopwright-cli

clean:
	@rm -rf $(BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(TSAN_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD)
