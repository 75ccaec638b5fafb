# Benchmarks: `make bench` measures the hot paths and the paced demo, and regenerates
# docs/PERFORMANCE.md (bench/before.json holds the ratios measured before the rework).
BENCHBUILD := build-bench
BENCH_REPETITIONS ?= 7
BENCH_PACED_SECONDS ?= 20
.PHONY: bench

bench: deps
	@for p in libbenchmark-dev libpixman-1-dev python3; do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; fi
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DKELP_TESTS=OFF -DKELP_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS) --target kelp6000_bench kelp6000_demo kelp6000_paced
	$(BENCHBUILD)/kelp6000_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 \
	    --benchmark_format=json --benchmark_out=$(BENCHBUILD)/bench.json --benchmark_out_format=json >/dev/null
	python3 tools/paced_load.py $(BENCHBUILD)/kelp6000 $(BENCHBUILD)/kelp6000-paced \
	    $(BENCH_PACED_SECONDS) $(BENCHBUILD)/paced.json
	python3 tools/paced_load.py $(BENCHBUILD)/kelp6000 $(BENCHBUILD)/kelp6000-paced \
	    $(BENCH_PACED_SECONDS) $(BENCHBUILD)/paced-scale3.json --scale 3
	python3 tools/bench_report.py $(BENCHBUILD)/bench.json docs/PERFORMANCE.md \
	    --before bench/before.json --paced $(BENCHBUILD)/paced.json --paced $(BENCHBUILD)/paced-scale3.json
	@cat docs/PERFORMANCE.md
