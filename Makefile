# The two commands: `make run` and `make test`. Both install what is missing
# on a fresh Debian 12 machine first.
BUILD   ?= build
WIN     := $(BUILD)/win
NATIVE  := $(BUILD)/native
FUZZ    := $(BUILD)/fuzz
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 20
CTEST_ARGS ?=

.PHONY: all deps build build-win build-native build-fuzz run test test-native test-win test-fuzz check-layers bench screenshots dist clean

all: build

deps:
	@scripts/deps.sh

$(WIN)/CMakeCache.txt:
	cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null

$(NATIVE)/CMakeCache.txt:
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Debug >/dev/null

$(FUZZ)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DTARVEX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build-win: deps $(WIN)/CMakeCache.txt
	cmake --build $(WIN) -j $(JOBS)

build-native: deps $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j $(JOBS)

build-fuzz: deps $(FUZZ)/CMakeCache.txt
	cmake --build $(FUZZ) -j $(JOBS)

build: build-win build-native

# Starts the program under Wine on a demo data directory (Xvfb when there is
# no DISPLAY).
run: build-win
	@scripts/run.sh $(BUILD)

test: build build-fuzz dist
	@scripts/test.sh $(BUILD) $(FUZZ_SECONDS) $(CTEST_ARGS)

# Every #include goes downward between the layers (HACKING.md).
check-layers:
	@scripts/check_layers.sh

test-native: build-native
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# Windows tests only; the Wine environment is started and stopped around them.
test-win: build-win dist
	@scripts/test.sh $(BUILD) 0 --win-only $(CTEST_ARGS)

bench: build
	@scripts/bench.sh $(BUILD)

screenshots: build-win
	@scripts/screenshots.sh $(BUILD)

# The installer and the operator's guide, in $(BUILD)/dist/.
dist: build-win
	@scripts/dist.sh $(BUILD)

clean:
	rm -rf $(BUILD)
