# Thin wrapper over CMake; everything lands in build/ (build-asan/ for the
# sanitizer build).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: build test run asan bench fuzz clean

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/bin/lookup-sim run examples/*.scenario

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLOOKUP_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The benchmark suite, in its own optimised build; prints a summary of the
# figures against their targets at the end. Not part of `test`.
bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOKUP_BENCH=ON -DLOOKUP_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target lookup_bench
	build-bench/bin/lookup_bench $(BENCH_ARGS)

clean:
	rm -rf build build-asan build-bench build-fuzz
