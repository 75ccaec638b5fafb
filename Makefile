# The two set-up commands: `make run` and `make test`. Both install what is missing.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

# Debian packages the build and the tests need; mk/*.mk add their own.
PACKAGES := build-essential cmake pkg-config libsdl1.2-dev libgtest-dev libgmock-dev \
            xvfb xdotool x11-utils libx11-dev

# Steps of `make test`, in order; mk/*.mk append theirs.
TEST_STEPS := test-unit test-asan

RELEASE := build-release
TESTBUILD := build-test
ASANBUILD := build-asan

-include mk/*.mk

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: deps build run test $(TEST_STEPS) install clean

deps:
	@missing=$$(for p in $(sort $(PACKAGES)); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq || true; \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DKELP_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target kelp6000_demo

run: build
	./$(RELEASE)/kelp6000; status=$$?; [ $$status -eq 1 ] || exit $$status

test: deps
	@set -e; for step in $(TEST_STEPS); do echo "=== $$step"; $(MAKE) --no-print-directory $$step; done
	@echo "=== all tests passed"

test-unit:
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELP_WERROR=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASANBUILD) -DCMAKE_BUILD_TYPE=Debug -DKELP_WERROR=ON -DKELP_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
	cmake --build $(ASANBUILD) -j $(JOBS)
	cd $(ASANBUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -L unit

PREFIX ?= /usr/local
install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf build-*
