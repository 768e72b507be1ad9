# Every target runs inside the build environment (scripts/in-env): natively on Debian 13,
# in a Debian 13 root elsewhere.
IN_ENV := scripts/in-env

.PHONY: run test build package test-asan bench fuzz clean

run:
	$(IN_ENV) scripts/run-app

# Every test, then each fuzz target for a bounded time (QUILLORA_FUZZ_SECONDS, default 20).
test:
	$(IN_ENV) scripts/run-tests
	QUILLORA_FUZZ_SECONDS=$${QUILLORA_FUZZ_SECONDS:-20} $(IN_ENV) scripts/run-fuzz

build:
	$(IN_ENV) scripts/build

# A Debian package of the installed program, in build/ (quillora_<version>_<arch>.deb).
package:
	$(IN_ENV) scripts/build
	$(IN_ENV) bash -c 'cd "$${QUILLORA_BUILD:-build}" && cpack -G DEB'

# The tests again in a separate build with the address, leak and undefined-behaviour sanitizers
# (options and the system libraries' leak suppressions: scripts/test-launcher --sanitized).
# Left out of it (all run in `make test`):
#   onboarding_e2e         the whole onboarding walk, one click after each rendered framing of its
#                          scene: it only times out under the sanitizers' slowdown
#   onboarding_window      its 3D stage's environment leaks its glow passes' names inside Qt Quick
#                          3D (effect commands deleted through a base without a virtual destructor);
#                          the leak check sees only the QML engine's byte allocation under its fast
#                          unwinding, so no suppression narrower than all of QML could name it
#   hostile_documents_strokes, hostile_documents_texts
#                          a thousand strokes, or texts, each drawing much, brought in over many
#                          frames of the software renderer: past every limit under the sanitizers'
#                          slowdown
# Its test programs are some 90 MB each (the interface in them is compiled to bytecode
# only), so they are built, run and removed a batch at a time, the longest-running first by the
# times of an earlier run in that folder, the next batch built while one runs (scripts/run-tests,
# QUILLORA_TEST_BATCH).
ASAN_LEFT_OUT := ^(onboarding_e2e|onboarding_window|hostile_documents_strokes|hostile_documents_texts)$$
test-asan:
	QUILLORA_BUILD=$(CURDIR)/build-asan \
	  QUILLORA_CMAKE_ARGS="-DQUILLORA_SANITIZE=ON -DQUILLORA_BUILD_BENCH=OFF -DQUILLORA_TEST_PROGRAMS_ON_DEMAND=ON" \
	  $(IN_ENV) scripts/run-tests -E '$(ASAN_LEFT_OUT)'

bench:
	$(IN_ENV) scripts/run-bench

fuzz:
	$(IN_ENV) scripts/run-fuzz

clean:
	rm -rf build build-asan build-fuzz
