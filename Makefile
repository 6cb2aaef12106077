# Thin wrapper over the CMake presets.
PRESET ?= release

.PHONY: all build run test asan bench fuzz clean package

all: build

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

run: build
	bash scripts/run-game build/$(PRESET)

# Tests run as many at once as the machine has cores; TEST_JOBS=N overrides.
TEST_JOBS ?= $(shell nproc)

test:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)
	ctest --preset $(PRESET) -j $(TEST_JOBS)

asan:
	$(MAKE) test PRESET=asan

# build/release/pebbleway_<version>_<arch>.deb from the release tree.
package: build
	cmake --build --preset $(PRESET) --target package

# Every benchmark program on a Release build, then one table of the budgets.
# The web page's load is measured on the web_page target's build of that
# tree (where emscripten is installed; its benchmark skips without it).
bench:
	cmake --preset release >/dev/null
	cmake --build --preset release
	if command -v emcc >/dev/null; then cmake --build --preset release --target web_page; fi
	bash bench/run_all.sh build/release

# Every fuzz target for a bounded time (FUZZ_SECONDS each, default 60);
# FUZZ_ARGS passes more options, e.g. FUZZ_ARGS="--fork 2 --parallel 4".
fuzz:
	bash tests/fuzz/run.sh $${FUZZ_SECONDS:-60} $${FUZZ_ARGS:-}

clean:
	rm -rf build

# The game for the browser in build/release/web (the web_page target,
# scripts/build-web); the content server serves it:
# build/release/server/pebbleway-server --pages server/pages --web build/release/web
.PHONY: web
web:
	cmake --preset release >/dev/null
	cmake --build --preset release --target web_page pebbleway-server
