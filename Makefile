# Kurvix: `make` builds build/kurvix, `make test` runs every test (also with
# AddressSanitizer and UndefinedBehaviorSanitizer), `make run` starts the
# program in a window, `make bench` runs the benchmarks, `make fuzz` the fuzzers.
# `make install` / `make uninstall` (PREFIX, DESTDIR), `make package` (a .deb),
# `make docs` (the READMEs' pictures), `make po` (the message catalogues).
# `make web` builds the web page into build-web/ (emscripten), `make web-run`
# serves it on 127.0.0.1.
BUILD   ?= build
ASAN    ?= build-asan
FUZZDIR ?= build-fuzz
PKGDIR  ?= build-package
WASM    ?= build-wasm
WEB     ?= build-web
WEB_PORT ?= 8020
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_settings fuzz_expression fuzz_console fuzz_keys fuzz_printer

.PHONY: all deps build test test-plain test-asan run bench fuzz clean \
        install uninstall package docs po web web-run

all: build

# Each target installs the Debian packages that it needs (tools/install-deps.sh).
deps:
	@tools/install-deps.sh build
deps-%:
	@tools/install-deps.sh $*

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: test-plain test-asan

test-plain: deps-test build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps-test
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKURVIX_SANITIZE=ON -DKURVIX_SDL=OFF -DKURVIX_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/kurvix $(ARGS)

# The page: the program built to WebAssembly from the same layers, with the
# tables that a native build (of the generators only) makes.
web: deps-web
	@tools/web_build.sh $(WASM)/native $(WASM)/emscripten $(WEB)
	@echo "The page is in $(WEB)/ (serve it with make web-run, or put it on any web server)"

web-run: web
	@python3 tools/web_serve.py $(WEB) $(WEB_PORT)

bench: deps-bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKURVIX_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target kurvix_bench kurvix png_floor hello_world
	@tools/bench.sh build-bench

fuzz: deps-fuzz
	@CXX=clang++ cmake -S . -B $(FUZZDIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKURVIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZDIR) -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZDIR)/corpus/$${t#fuzz_} $(FUZZDIR)/artifacts; \
	  echo "== $$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZDIR)/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=2 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZDIR)/artifacts/$$t- \
	    $(FUZZDIR)/corpus/$${t#fuzz_} fuzz/corpus/$${t#fuzz_} || exit 1; \
	done

# The build for PREFIX (the program finds its installed files from it), then
# cmake --install, under DESTDIR when given.  The files written are listed
# in $(BUILD)/install_manifest.txt, which uninstall reads.
install: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

uninstall:
	@DESTDIR="$(DESTDIR)" cmake --build $(BUILD) --target uninstall

# A Debian package: a build of its own for /usr with Debian's flags and no
# tests, CPack's DEB generator, then lintian (which fails on an error).
package: deps-package
	@cmake -S . -B $(PKGDIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DBUILD_TESTING=OFF -DKURVIX_BENCH=OFF -DKURVIX_STATIC_PNG=OFF \
	  -DCMAKE_CXX_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(PKGDIR) -j $(JOBS)
	@cd $(PKGDIR) && cpack -G DEB
	@echo "== lintian"
	@lintian --info $(PKGDIR)/packages/kurvix_*.deb && echo "lintian: no error"

docs: build
	@cmake --build $(BUILD) --target docs

po: build
	@cmake --build $(BUILD) --target kurvix_po

clean:
	rm -rf $(BUILD) $(ASAN) build-bench $(FUZZDIR) $(PKGDIR) $(WASM) $(WEB)
