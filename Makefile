# Two commands for a fresh machine: `make run` starts the program on the
# simulated lathe in a demo folder, `make test` builds and runs every test
# (a normal build and an address/undefined-behaviour sanitizer build).

PACKAGES := cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libdxflib-dev tmux zlib1g-dev console-setup-linux libsdl2-dev xvfb xauth xdotool x11-apps netpbm
BUILD := build
DEMO := $(BUILD)/demo
JOBS := $(shell nproc 2>/dev/null || echo 2)
CMAKE_CONFIGURE := cmake -G Ninja -Wno-dev

.PHONY: run demo demo-folder test deps release bench clean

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

bench: release
	@cmake --build $(BUILD)/release
	@for b in $(BUILD)/release/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
