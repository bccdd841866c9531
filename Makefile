# Kurvix: `make` builds build/kurvix, `make test` runs every test,
# `make run` starts the program in a window, `make bench` runs the benchmarks.
BUILD   ?= build
ASAN    ?= build-asan
JOBS    ?= $(shell nproc)

.PHONY: all deps build test test-plain test-asan run bench fuzz clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/kurvix $(ARGS)

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-bench -j $(JOBS) --target kurvix_bench kurvix
	@build-bench/kurvix_bench

clean:
	rm -rf $(BUILD) $(ASAN) build-bench build-fuzz
