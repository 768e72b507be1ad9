# Every target runs inside the build environment (scripts/in-env): natively on Debian 13,
# in a Debian 13 root elsewhere.
IN_ENV := scripts/in-env

.PHONY: run test build test-asan bench fuzz clean

run:
	$(IN_ENV) scripts/run-app

# Every test, then each fuzz target for a bounded time (QUILLORA_FUZZ_SECONDS, default 20).
test:
	$(IN_ENV) scripts/run-tests
	QUILLORA_FUZZ_SECONDS=$${QUILLORA_FUZZ_SECONDS:-20} $(IN_ENV) scripts/run-fuzz

build:
	$(IN_ENV) scripts/build

# The tests again in a separate build with the address and undefined-behaviour sanitizers.
test-asan:
	QUILLORA_BUILD=$(CURDIR)/build-asan QUILLORA_CMAKE_ARGS="-DQUILLORA_SANITIZE=ON -DQUILLORA_BUILD_BENCH=OFF" \
	  $(IN_ENV) scripts/run-tests

bench:
	$(IN_ENV) scripts/run-bench

fuzz:
	$(IN_ENV) scripts/run-fuzz

clean:
	rm -rf build build-asan build-fuzz
