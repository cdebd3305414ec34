# Two commands for a fresh machine: `make run` starts the program on the
# simulated lathe in a demo folder, `make test` builds and runs every test
# (a normal build and an address/undefined-behaviour sanitizer build).

PACKAGES := cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libdxflib-dev tmux zlib1g-dev console-setup-linux libsdl2-dev xvfb xauth xdotool x11-apps netpbm
# `make fuzz` only: clang and its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES := clang libclang-rt-dev
# Seconds each fuzzing harness runs for.
FUZZ_SECONDS ?= 240
# `make soak`: random designs judged, rounds of runs in one process, and the seed.
SOAK_DESIGNS ?= 10000
SOAK_ROUNDS ?= 400
SOAK_SEED ?= 20261224
BUILD := build
DEMO := $(BUILD)/demo
JOBS := $(shell nproc 2>/dev/null || echo 2)
CMAKE_CONFIGURE := cmake -G Ninja -Wno-dev

.PHONY: run demo demo-folder test deps release bench fuzz soak clean

deps:
	@tools/install_packages.sh $(PACKAGES)

release: deps
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/release --target orvane

# The demo folder keeps what the operator saved there; only missing sample
# files are copied in again.
demo-folder:
	@mkdir -p $(DEMO)
	@cp -n examples/orvn.def examples/*.PRJ $(DEMO)/

run: release demo-folder
	@$(BUILD)/release/orvane -C $(DEMO)

demo: release demo-folder
	@$(BUILD)/release/orvane -C $(DEMO) --front-end headless --keys $(CURDIR)/examples/demo.keys

test: deps
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD)/test -DCMAKE_BUILD_TYPE=Debug -DORVANE_WERROR=ON >/dev/null
	@cmake --build $(BUILD)/test
	@ctest --test-dir $(BUILD)/test --output-on-failure -j $(JOBS)
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD)/sanitize -DCMAKE_BUILD_TYPE=Debug -DORVANE_WERROR=ON -DORVANE_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/sanitize
	@ctest --test-dir $(BUILD)/sanitize --output-on-failure -j $(JOBS)

# Every program under bench/ in turn, each under its name; one that fails is
# named and the others still run.
bench: release
	@cmake --build $(BUILD)/release
	@status=0; found=0; \
	for b in $(BUILD)/release/bench/*; do \
	  [ -x "$$b" ] && [ -f "$$b" ] || continue; \
	  found=1; echo "== $$(basename "$$b")"; \
	  "$$b" || { echo "$$(basename "$$b") failed (status $$?)"; status=1; }; \
	done; \
	[ $$found = 1 ] || { echo "no benchmarks were built (libbenchmark-dev is needed)"; status=1; }; \
	exit $$status

# Every fuzzing harness for FUZZ_SECONDS under the address and
# undefined-behaviour sanitizers; prints executions and crashes of each.
fuzz: deps
	@tools/install_packages.sh $(FUZZ_PACKAGES)
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD)/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)/fuzz --target fuzz_harnesses
	@FUZZ_SECONDS=$(FUZZ_SECONDS) tools/fuzz.sh $(BUILD)/fuzz

# A release build of soak/: SOAK_DESIGNS random designs through the design
# check, the tool path analysis and verify's run (failing ones kept in
# $(BUILD)/soak-failures), then SOAK_ROUNDS runs and mechanics tests in one
# process, watching the resident memory and the home position.
soak: deps
	@$(CMAKE_CONFIGURE) -S . -B $(BUILD)/soak -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/soak --target orvane_soak
	@status=0; \
	$(BUILD)/soak/soak/orvane_soak designs --count $(SOAK_DESIGNS) --seed $(SOAK_SEED) \
	  --keep $(BUILD)/soak-failures || status=1; \
	$(BUILD)/soak/soak/orvane_soak runs --count $(SOAK_ROUNDS) --seed $(SOAK_SEED) || status=1; \
	exit $$status

clean:
	rm -rf $(BUILD)
