# Fuzzing: `make fuzz FUZZ_SECONDS=600` runs every target that long; `make test` runs each briefly.
PACKAGES += clang libclang-rt-14-dev
TEST_STEPS += test-fuzz
FUZZBUILD := build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_SHORT_SECONDS ?= 15
.PHONY: fuzz fuzz-build test-fuzz

fuzz-build:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=Debug -DKELP_TESTS=OFF -DKELP_FUZZ=ON \
	    -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
	    -DCMAKE_C_FLAGS="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
	cmake --build $(FUZZBUILD) -j $(JOBS) --target $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/*_fuzz.cpp))

# Each target starts from its seed corpus in fuzz/corpus/<name>; new inputs go to a scratch copy.
# Inputs are capped at 64 KiB, which no reader needs 64 MB for: a larger block is a finding.
fuzz: fuzz-build
	@set -e; for src in fuzz/*_fuzz.cpp; do name=$$(basename $$src .cpp); \
	    mkdir -p $(FUZZBUILD)/corpus/$$name fuzz/corpus/$$name; \
	    echo "=== $$name for $(FUZZ_SECONDS) s"; \
	    $(FUZZBUILD)/$$name -max_total_time=$(FUZZ_SECONDS) -malloc_limit_mb=64 -print_final_stats=1 \
	        -artifact_prefix=$(FUZZBUILD)/$$name- $(FUZZBUILD)/corpus/$$name fuzz/corpus/$$name; \
	done

test-fuzz:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SHORT_SECONDS)
