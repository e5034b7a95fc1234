# Thin wrapper over CMake; everything lands in build/ (build-asan/ for the
# sanitizer build).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The builds CMake runs are make's children: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: build test run gui screenshots asan bench bench-build bench-configure bench-postgres test-no-stores fuzz clean

# Every job first installs the Debian packages it needs and the machine
# lacks (scripts/install-deps, the one list CI uses too): silent and quick
# when nothing is missing. `test`, `run` and `gui` name their own job here,
# which the build they depend on takes over.
DEPS = build
test: DEPS = test
run: DEPS = run
gui screenshots: DEPS = gui

# Configured once; after that the build re-runs CMake itself when a
# CMakeLists.txt changes, and configures again when packages were installed
# since (what CMake looked for and missed, Qt say, may be there now). On a
# built tree with nothing changed, `make build` (and so `make test` and
# `make run`) prints nothing of its own.
build:
	@scripts/install-deps $(DEPS)
	@test -f $(BUILD)/CMakeCache.txt -a ! $(BUILD)/.configured -ot /var/lib/dpkg/status || \
	  { cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo && touch $(BUILD)/.configured; }
	@cmake --build $(BUILD) -j $(JOBS)

# One line per test, or one line in all on a terminal; failures in full.
test: build
	@ctest --test-dir $(BUILD) --output-on-failure --progress -j $(JOBS)

# The example form in the terminal; without a terminal (CI, a pipe) the
# replay of the examples instead, so that it never waits for a person.
run: build
	@if [ -t 0 ] && [ -t 1 ]; then \
	  $(BUILD)/bin/lookup-sim demo examples/form.scenario; \
	else \
	  $(BUILD)/bin/lookup-sim run examples/*.scenario; \
	fi

# The example form in a desktop window (Qt 6; see the README for running it
# under a virtual X server).
gui: build
	@test -x $(BUILD)/bin/lookup-gui || { echo "lookup-gui was not built: Qt 6 is missing (apt-get install qt6-base-dev)"; exit 1; }
	$(BUILD)/bin/lookup-gui examples/form.scenario

# The README's pictures, drawn by lookup-gui --screenshot: the example form
# with the lines of docs/screenshots/NAME.actions after its own, as
# docs/NAME.png.
SCREENSHOTS := completion pick_list
screenshots: build
	@test -x $(BUILD)/bin/lookup-gui || { echo "lookup-gui was not built: Qt 6 is missing (apt-get install qt6-base-dev)"; exit 1; }
	@mkdir -p $(BUILD)/screenshots
	@cp examples/*.csv examples/*.db $(BUILD)/screenshots/
	@for shot in $(SCREENSHOTS); do \
	  cat examples/form.scenario docs/screenshots/$$shot.actions > $(BUILD)/screenshots/$$shot.scenario && \
	  $(BUILD)/bin/lookup-gui --screenshot docs/$$shot.png $(BUILD)/screenshots/$$shot.scenario || exit 1; \
	  echo "docs/$$shot.png"; \
	done
	@# The example Qt application, built against the installed package, after
	@# "łu" was typed into its customer field (a UTF-8 table).
	@cmake --install $(BUILD) --prefix $(BUILD)/screenshots/prefix >/dev/null
	@cmake -S examples/qt-app -B $(BUILD)/screenshots/qt-app -DCMAKE_PREFIX_PATH=$(CURDIR)/$(BUILD)/screenshots/prefix >/dev/null
	@cmake --build $(BUILD)/screenshots/qt-app >/dev/null
	@QT_QPA_PLATFORM=offscreen $(BUILD)/screenshots/qt-app/order-entry $(BUILD)/examples/customers.db examples \
	  --type "łu" --screenshot docs/qt_app.png >/dev/null 2>&1
	@echo "docs/qt_app.png"

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	@scripts/install-deps asan
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLOOKUP_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The benchmark suite, in its own optimised build; prints a summary of the
# figures against their targets at the end. Not part of `test`. The stores'
# comparison goes to 10^6 rows unless STORE_BENCH_ROWS=10000000 says more.
STORE_BENCH_ROWS ?= 1000000
# The Qt comparison, at 10^6 and 10^7 rows unless QT_BENCH_ROWS says otherwise.
QT_BENCH_ROWS ?= 1000000 10000000
bench: bench-build
	build-bench/bin/lookup_bench $(BENCH_ARGS)
	build-bench/bin/store_bench $(STORE_BENCH_ROWS)
	build-bench/bin/charset_bench $(STORE_BENCH_ROWS)
	build-bench/bin/sqlite_contention_bench
	if [ -x build-bench/bin/qt_bench ]; then cd build-bench && bin/qt_bench $(QT_BENCH_ROWS); fi
	$(MAKE) bench-postgres

# Every benchmark built, none run (CI builds them so that none breaks unseen).
bench-build: bench-configure
	cmake --build build-bench -j $(JOBS) --target benchmarks

# The benchmarks' own optimised build, configured once for all of them.
bench-configure:
	@scripts/install-deps bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLOOKUP_BENCH=ON -DLOOKUP_TESTS=OFF

# The build without its database stores (-DLOOKUP_SQLITE=OFF
# -DLOOKUP_POSTGRES=OFF) and the tests it keeps, in build-no-stores/.
test-no-stores:
	@scripts/install-deps test
	cmake -S . -B build-no-stores -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOKUP_SQLITE=OFF -DLOOKUP_POSTGRES=OFF
	cmake --build build-no-stores -j $(JOBS)
	ctest --test-dir build-no-stores --output-on-failure -j $(JOBS)

# The PostgreSQL store on a throwaway server: a keystroke against one
# prepared index lookup, the import of 10^7 rows, then 50 forms at once;
# then through a throwaway PgBouncer (transaction mode): how a statement is
# sent, 50 to 500 forms back to back and at a typist's pace (a key every
# 100 ms), through one PgBouncer and through PG_POOLERS of them sharing the
# same 20 server connections; and a primary with a hot standby through
# their stops; and forms started while imports replace their table, one at
# set moments into an import and then beside imports back to back, on the
# server and through a PgBouncer.
# Skipped (not failed) where no PostgreSQL server is installed.
PG_POOLERS ?= 4
PG_LOAD_FORMS = --forms 50,100,200,500
PG_PACED_LOAD = $(PG_LOAD_FORMS) --keystrokes 1000 --pace-ms 100
bench-postgres: bench-configure
	cmake --build build-bench -j $(JOBS) --target postgres_bench postgres_load_test postgres_pooler_bench \
	  postgres_replica_test lookup-sim
	tests/pg/with-server build-bench/bin/postgres_bench $(PG_BENCH_ARGS) || [ $$? -eq 77 ]
	tests/pg/with-server build-bench/bin/postgres_load_test || [ $$? -eq 77 ]
	tests/pg/with-server tests/pg/with-pooler build-bench/bin/postgres_pooler_bench || [ $$? -eq 77 ]
	tests/pg/with-server tests/pg/with-pooler build-bench/bin/postgres_load_test $(PG_LOAD_FORMS) || [ $$? -eq 77 ]
	LOOKUP_POOLERS=$(PG_POOLERS) tests/pg/with-server tests/pg/with-pooler build-bench/bin/postgres_load_test \
	  $(PG_LOAD_FORMS) || [ $$? -eq 77 ]
	tests/pg/with-server tests/pg/with-pooler build-bench/bin/postgres_load_test $(PG_PACED_LOAD) || [ $$? -eq 77 ]
	LOOKUP_POOLERS=$(PG_POOLERS) tests/pg/with-server tests/pg/with-pooler build-bench/bin/postgres_load_test \
	  $(PG_PACED_LOAD) || [ $$? -eq 77 ]
	tests/pg/with-server tests/pg/with-standby build-bench/bin/postgres_replica_test --rows 1000000 \
	  --keys 2000 || [ $$? -eq 77 ]
	tests/pg/with-server tests/pg/replace_race.sh build-bench/bin/lookup-sim || [ $$? -eq 77 ]
	tests/pg/with-server tests/pg/with-pooler tests/pg/replace_race.sh build-bench/bin/lookup-sim || [ $$? -eq 77 ]

# The libFuzzer targets, built with clang into build-fuzz/ and run for
# FUZZ_SECONDS each; the corpora grow in build-fuzz/corpus/.
FUZZ_SECONDS ?= 30
fuzz:
	@scripts/install-deps fuzz
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOKUP_FUZZ=ON -DLOOKUP_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target scenario_fuzz form_fuzz sqlite_differential_fuzz sqlite_damage_fuzz
	mkdir -p build-fuzz/corpus/scenario build-fuzz/corpus/form build-fuzz/corpus/sqlite_differential \
	  build-fuzz/corpus/sqlite_damage
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  bin/scenario_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -timeout=10 \
	  corpus/scenario ../fuzz/seeds/scenario ../lookup/tests ../button/tests ../examples
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  bin/form_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -timeout=10 \
	  corpus/form ../fuzz/seeds/form
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  bin/sqlite_differential_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -timeout=10 \
	  corpus/sqlite_differential
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  bin/sqlite_damage_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -timeout=10 \
	  corpus/sqlite_damage

clean:
	rm -rf build build-asan build-bench build-fuzz build-no-stores
