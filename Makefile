# Kurvix: `make` builds build/kurvix, `make test` runs every test (also with
# AddressSanitizer and UndefinedBehaviorSanitizer), `make run` starts the
# program in a window, `make bench` runs the benchmarks, `make fuzz` the fuzzers.
BUILD   ?= build
ASAN    ?= build-asan
FUZZDIR ?= build-fuzz
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_settings fuzz_expression fuzz_console fuzz_keys fuzz_printer

.PHONY: all deps build test test-plain test-asan run bench fuzz clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: test-plain test-asan

test-plain: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKURVIX_SANITIZE=ON -DKURVIX_SDL=OFF -DKURVIX_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/kurvix $(ARGS)

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKURVIX_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target kurvix_bench kurvix
	@tools/bench.sh build-bench

fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZDIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKURVIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZDIR) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZDIR)/corpus/$${t#fuzz_} $(FUZZDIR)/artifacts; \
	  echo "== $$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZDIR)/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=2 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZDIR)/artifacts/$$t- \
	    $(FUZZDIR)/corpus/$${t#fuzz_} fuzz/corpus/$${t#fuzz_} || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(ASAN) build-bench $(FUZZDIR)
