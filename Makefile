# Every command the project offers, and every package each one needs. `make run` and
# `make test` install what is missing (apt-get, through sudo when not root).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

RELEASE := build-release
TESTBUILD := build-test
ASANBUILD := build-asan
TSANBUILD := build-tsan
FUZZBUILD := build-fuzz
BENCHBUILD := build-bench
SHAREDBUILD := build-shared
DEBBUILD := build-deb

# Debian packages, by what needs them.
BUILD_PACKAGES := build-essential cmake pkg-config libsdl1.2-dev
FORMAT_PACKAGES := clang-format git
# Unit tests: GoogleTest, and the real tools the file formats are checked against.
UNIT_PACKAGES := libgtest-dev libgmock-dev netpbm sox libsox-fmt-base ffmpeg
# Window tests: a real X server and real key presses; the helpers keep a window's last
# picture through the X Composite extension.
WINDOW_PACKAGES := xvfb xdotool x11-utils libx11-dev libxcomposite-dev
# Rendering: the videos are made, and every output read back, by ffmpeg and ffprobe;
# script(1) (util-linux) gives the progress line a terminal.
RENDER_PACKAGES := ffmpeg python3 bsdutils
# Other CPUs: the unit tests again on emulated x86-64 models.
CPU_PACKAGES := qemu-user
# The 64-bit ARM cross build and its emulated tests.
ARM64_PACKAGES := g++-aarch64-linux-gnu qemu-user
VALGRIND_PACKAGES := valgrind
TSAN_PACKAGES := libtsan2
FUZZ_PACKAGES := clang libclang-rt-14-dev
BENCH_PACKAGES := libbenchmark-dev libpixman-1-dev python3 ffmpeg
# The library's reference in HTML, made from its headers.
DOCS_PACKAGES := doxygen
# Debian packages: dpkg-shlibdeps and dpkg-buildflags to make them, the rest to check them.
DEB_PACKAGES := dpkg-dev
DEB_TEST_PACKAGES := $(DEB_PACKAGES) lintian desktop-file-utils man-db file
# The page: Debian's Emscripten builds it (offline); headless chromium, driven by
# chromium-driver through python3-selenium, tests it.
WEB_PACKAGES := emscripten cmake make python3
WEB_TEST_PACKAGES := chromium chromium-driver python3-selenium
# Windows: Debian's mingw-w64 (its -posix form has std::thread) builds, dpkg-source
# unpacks SDL's source package, wine runs the programs, unzip unpacks the release; the
# window test takes screenshots (imagemagick) under a window manager (openbox), and sox
# makes a sound file.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix dpkg-dev wine wine64 unzip
WINDOWS_TEST_PACKAGES := $(WINDOWS_PACKAGES) xvfb xdotool x11-utils openbox imagemagick sox
TEST_PACKAGES := $(BUILD_PACKAGES) $(FORMAT_PACKAGES) $(UNIT_PACKAGES) $(WINDOW_PACKAGES) $(RENDER_PACKAGES) \
                 $(CPU_PACKAGES) $(VALGRIND_PACKAGES) $(TSAN_PACKAGES) $(FUZZ_PACKAGES) $(DEB_TEST_PACKAGES) \
                 $(ARM64_PACKAGES) $(WEB_PACKAGES) $(WEB_TEST_PACKAGES) $(DOCS_PACKAGES) \
                 $(WINDOWS_TEST_PACKAGES)

# Installs the packages of the list given that are missing.
define need
	@missing=$$(for p in $(sort $(1)); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq || true; \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

# Configures a build directory: $(1) the directory, $(2) the build type, $(3) more options.
define configure
	cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(2) $(3)
endef
SANITIZER_FLAGS := -DKELP_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"

.PHONY: build run check format test test-format test-unit test-cpus test-shared test-deb test-asan test-fuzz \
        test-valgrind test-tsan test-arm64 test-web test-windows install uninstall deb arm64 web \
        windows serve bench \
        bench-web fuzz fuzz-build soak screenshots preview art art-sheet docs test-docs clean

# ---- The demo --------------------------------------------------------------------------

build:
	$(call need,$(BUILD_PACKAGES))
	$(call configure,$(RELEASE),Release,-DBUILD_TESTING=OFF)
	cmake --build $(RELEASE) -j $(JOBS)

# Status 1 is the demo's normal quit. ARGS passes options: make run ARGS="--scale 2".
ARGS ?=
run: build
	./$(RELEASE)/kelp6000 $(ARGS); status=$$?; [ $$status -eq 1 ] || exit $$status

# Needs only the build packages, and root only for a prefix the user cannot write.
install: build
	bash tools/prefix_install.sh install $(RELEASE) "$(PREFIX)"

# Removes the files `make install` put into PREFIX (a failed install's too) and the
# folders it made, the prefix among them.
uninstall:
	bash tools/prefix_install.sh uninstall $(RELEASE) "$(PREFIX)"

# The Debian packages kelp6000 and libkelp6000-dev in $(DEBBUILD): a release build for
# /usr (multiarch library folder) with Debian's hardening flags; no debugging
# information, as the packages are stripped.
DEB_BUILDFLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g \
                  DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get
deb:
	$(call need,$(BUILD_PACKAGES) $(DEB_PACKAGES))
	$(call configure,$(DEBBUILD),Release,-DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	    -DCMAKE_C_FLAGS="$$($(DEB_BUILDFLAGS) CFLAGS) $$($(DEB_BUILDFLAGS) CPPFLAGS)" \
	    -DCMAKE_CXX_FLAGS="$$($(DEB_BUILDFLAGS) CXXFLAGS) $$($(DEB_BUILDFLAGS) CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_BUILDFLAGS) LDFLAGS)")
	cmake --build $(DEBBUILD) -j $(JOBS)
	rm -f $(DEBBUILD)/*.deb
	cd $(DEBBUILD) && cpack

# ---- Tests -----------------------------------------------------------------------------

# The tree's C and C++ files as its .clang-format has them; `make format` rewrites them.
test-format:
	$(call need,$(FORMAT_PACKAGES))
	bash tools/check_format.sh

format:
	$(call need,$(FORMAT_PACKAGES))
	bash tools/check_format.sh --fix

# The inner loop: the format, then build and run the unit tests; no sanitizers, no windows.
check: test-format
	$(call need,$(BUILD_PACKAGES) $(UNIT_PACKAGES))
	$(call configure,$(TESTBUILD),RelWithDebInfo,-DKELP_WERROR=ON)
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp6000_tests kelp6000_heap_tests kelp_artgen
	cd $(TESTBUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) -L unit

# Every step, in order; each is a target of its own below.
TEST_STEPS := test-format test-docs test-unit test-cpus test-shared test-deb test-asan test-fuzz \
              test-valgrind test-tsan test-arm64 test-web test-windows
test:
	$(call need,$(TEST_PACKAGES))
	@bash tools/run_steps.sh "$(MAKE)" $(TEST_STEPS)

# Unit tests, the real program in an X11 window under Xvfb, the sound tool and the install.
test-unit:
	$(call configure,$(TESTBUILD),RelWithDebInfo,-DKELP_WERROR=ON)
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The unit tests again on CPUs without AVX-512 (Haswell: AVX2) and without AVX (Nehalem),
# emulated by qemu-user: the installed library picks its AVX2 or baseline copy of each
# dispatched pixel loop there, which this machine never runs. The demo's flow (label
# `flow`: keys, scene lengths, capture and faults over thousands of frames, comparing runs
# with each other) stays with test-unit; emulated AVX2 is slow, so the tests labelled
# `slow_emulated` run on the baseline model only (the modules' own pixel tests cover the
# AVX2 copies). The labels are set beside the tests, in each folder's CMakeLists.txt.
# Then one cycle's soundtrack on the baseline model: the same bytes as natively.
EMULATED_CPUS ?= Haswell Nehalem
test-cpus:
	$(call configure,$(TESTBUILD),RelWithDebInfo,-DKELP_WERROR=ON)
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp6000_tests kelp6000_demo
	cd $(TESTBUILD)/test-work || exit 1; status=0; for cpu in $(EMULATED_CPUS); do \
	    skip='flow'; [ $$cpu = Haswell ] && skip='flow|slow_emulated'; \
	    filter=$$(bash $(CURDIR)/tools/test_filter.sh .. -L kelp6000_tests -LE "$$skip") || exit 1; \
	    bash $(CURDIR)/tests/emulated_unit_tests.sh $(JOBS) "$$filter" ../kelp6000_tests \
	        qemu-x86_64 -cpu $$cpu || status=1; done; \
	bash $(CURDIR)/tests/same_soundtrack.sh ../kelp6000 qemu-x86_64 -cpu Nehalem ../kelp6000 || status=1; \
	exit $$status

# The library built shared by a user without the test packages (GoogleTest and X11 are
# not looked for), installed and linked from C and C++ through pkg-config and CMake.
test-shared:
	$(call configure,$(SHAREDBUILD),Debug,-DBUILD_TESTING=OFF -DBUILD_SHARED_LIBS=ON -DKELP_WERROR=ON \
	    --no-warn-unused-cli -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON)
	cmake --build $(SHAREDBUILD) -j $(JOBS)
	bash tests/install_e2e.sh $(SHAREDBUILD)/kelp6000 $(SHAREDBUILD) .

# The Debian packages: contents, lintian, and (as root) installed with dpkg, used and
# removed; then `make install` and `make uninstall` by a user who is not root.
test-deb:
	$(call need,$(DEB_TEST_PACKAGES))
	@$(MAKE) --no-print-directory deb
	bash tests/package_e2e.sh $(DEBBUILD) .

# The unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	$(call configure,$(ASANBUILD),Debug,-DKELP_SANITIZE=ON $(SANITIZER_FLAGS))
	cmake --build $(ASANBUILD) -j $(JOBS) --target kelp6000_tests kelp_artgen
	cd $(ASANBUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --no-tests=error -j $(JOBS) -L unit

# Each fuzz target briefly (`make fuzz` runs them longer).
test-fuzz:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SHORT_SECONDS)

# The demo's fault tests (label `faults`, less the `soak`) in-process under valgrind memcheck.
test-valgrind:
	$(call configure,$(TESTBUILD),RelWithDebInfo,-DKELP_WERROR=ON)
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp6000_tests
	filter=$$(bash tools/test_filter.sh $(TESTBUILD) -L faults -LE soak) && \
	cd $(TESTBUILD)/test-work && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	    valgrind --quiet --error-exitcode=1 --leak-check=full \
	        --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
	    ../kelp6000_tests --gtest_filter="$$filter"

# ThreadSanitizer over the tests where a second thread runs (label `threads`): the sound
# output's audio callback shares the play queue with the caller, and the refusal reasons
# are kept per thread.
test-tsan:
	$(call configure,$(TSANBUILD),Debug,-DKELP_TSAN=ON $(SANITIZER_FLAGS))
	cmake --build $(TSANBUILD) -j $(JOBS) --target kelp6000_tsan_tests
	cd $(TSANBUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    ctest --output-on-failure --no-tests=error -j $(JOBS) -L threads

# ---- 64-bit ARM -----------------------------------------------------------------------

# `make arm64`: the cross build for 64-bit ARM Linux (a small board's Debian), its unit tests
# run here under qemu-aarch64. The arm64 packages it links are unpacked into a sysroot in
# the build tree (made once, kept there); the build machine's own packages are untouched.
ARMBUILD := build-arm64
ARM64_SYSROOT_PACKAGES := libsdl1.2-dev libgtest-dev libgmock-dev
arm64:
	$(call need,$(BUILD_PACKAGES) $(ARM64_PACKAGES))
	bash cmake/aarch64-sysroot.sh $(ARMBUILD) $(ARM64_SYSROOT_PACKAGES)
	$(call configure,$(ARMBUILD),RelWithDebInfo,-DKELP_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DKELP_ARM64_SYSROOT=$(CURDIR)/$(ARMBUILD)/sysroot)
	cmake --build $(ARMBUILD) -j $(JOBS)
	cd $(ARMBUILD)/test-work && for program in kelp6000_tests kelp6000_heap_tests; do \
	    bash $(CURDIR)/tests/emulated_unit_tests.sh $(JOBS) '*' ../$$program ../emulate || exit 1; done
	cd $(ARMBUILD) && ctest --output-on-failure --no-tests=error -L artwork

# The arm64 unit tests, and the arm64 build drawing the same frames and making the same
# soundtrack as the native one.
test-arm64: arm64
	$(call configure,$(TESTBUILD),RelWithDebInfo,-DKELP_WERROR=ON)
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp6000_screenshots
	@set -e; shots=$(ARMBUILD)/frames; rm -rf $$shots; mkdir -p $$shots/native $$shots/arm64; \
	(cd $$shots/native && $(CURDIR)/$(TESTBUILD)/kelp6000_screenshots $(SCREENSHOT_TICKS)); \
	(cd $$shots/arm64 && $(CURDIR)/$(ARMBUILD)/emulate $(CURDIR)/$(ARMBUILD)/kelp6000_screenshots $(SCREENSHOT_TICKS)); \
	test -n "$$(ls $$shots/native)"; diff -r $$shots/native $$shots/arm64; \
	echo "arm64 frames equal the native ones:" $$(ls $$shots/arm64)
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp6000_demo
	bash tests/same_soundtrack.sh $(TESTBUILD)/kelp6000 $(ARMBUILD)/emulate $(ARMBUILD)/kelp6000

# ---- Windows --------------------------------------------------------------------------

# `make windows`: kelp6000.exe, kelp6000-sound.exe and the release zip in $(WINBUILD),
# cross-built with Debian's mingw-w64 against a static SDL built from Debian's source
# package (made once, kept in the build tree). Programs built there run under wine in a
# prefix of the build tree's own.
WINBUILD := build-windows
WINDOWS_TESTING ?= OFF
windows:
	$(call need,$(BUILD_PACKAGES) $(WINDOWS_PACKAGES))
	JOBS=$(JOBS) bash cmake/mingw-sysroot.sh $(WINBUILD)
	$(call configure,$(WINBUILD),Release,-DKELP_WERROR=ON -DBUILD_TESTING=$(WINDOWS_TESTING) \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
	    -DKELP_WINDOWS_SYSROOT=$(CURDIR)/$(WINBUILD)/sysroot -DKELP_WINEPREFIX=$(CURDIR)/$(WINBUILD)/wine)
	cmake --build $(WINBUILD) -j $(JOBS)
	@ls -l $(WINBUILD)/kelp6000.exe $(WINBUILD)/kelp6000-sound.exe $(WINBUILD)/kelp6000-*-windows-x86_64.zip

# The Windows build under wine: its unit tests with SDL's dummy drivers (those that run
# Unix tools or use Linux's devices are left out there), then the release zip unpacked
# and run beside the native program: command lines, the window under Xvfb, the renders.
test-windows:
	$(call need,$(WINDOWS_TEST_PACKAGES))
	@$(MAKE) --no-print-directory windows WINDOWS_TESTING=ON
	cd $(WINBUILD)/test-work && \
	    bash $(CURDIR)/tests/emulated_unit_tests.sh $(JOBS) '*' ../kelp6000_tests.exe ../emulate
	$(call configure,$(TESTBUILD),RelWithDebInfo,-DKELP_WERROR=ON)
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp6000_demo kelp6000_sound frame_check
	bash tests/windows_e2e.sh $(TESTBUILD)/kelp6000 $(TESTBUILD) . $(WINBUILD)

# ---- In a browser ----------------------------------------------------------------------

# `make web`: the page in $(WEBOUT) (index.html, kelp6000.js, kelp6000.wasm), built with
# Debian's Emscripten from the same sources; `make serve` shows it on this machine.
# Emscripten's optimiser needs node to find Debian's node modules; pkg-config must read
# Emscripten's own sdl.pc, not the desktop's; the art embedder is built for this machine
# (tools/CMakeLists.txt, as in any cross build).
WEBBUILD := build-emscripten
WEBOUT := build-web
EMSCRIPTEN_SYSROOT := /usr/share/emscripten/cache/sysroot
# Debian's python, which has python3-selenium (a python earlier on PATH may not).
WEB_PYTHON := /usr/bin/python3
WEB_ENV := NODE_PATH=/usr/share/nodejs PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR=$(EMSCRIPTEN_SYSROOT)/lib/pkgconfig
web:
	$(call need,$(WEB_PACKAGES))
	$(WEB_ENV) emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKELP_WERROR=ON
	$(WEB_ENV) cmake --build $(WEBBUILD) -j $(JOBS) --target kelp6000_web
	rm -rf $(WEBOUT) && mkdir -p $(WEBOUT)
	cp $(WEBBUILD)/index.html $(WEBBUILD)/kelp6000.js $(WEBBUILD)/kelp6000.wasm $(WEBOUT)/
	@ls -l $(WEBOUT)

WEB_PORT ?= 8000
serve: web
	@echo "KELP6000 is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	cd $(WEBOUT) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The page in headless chromium: its frames equal the desktop program's at chosen ticks
# (virtual time), then 50 ticks a second, its sound, the music button and real keys
# (chromium-driver).
# Ticks as kelp6000_screenshots reads them: a number, or a scene's first tick or the cycle's
# last one with an offset ("sinebars-1" is the bars' last tick).
WEB_TICKS ?= 300 sinebars-1 sinebars+698 credits-1 credits+97 cycle cycle+298:8
test-web: web
	$(call need,$(WEB_TEST_PACKAGES))
	$(call configure,$(TESTBUILD),RelWithDebInfo,-DKELP_WERROR=ON)
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp6000_screenshots kelp6000_demo
	$(WEB_PYTHON) tests/web_frames.py $(WEBOUT) $(TESTBUILD)/kelp6000_screenshots \
	    $$($(TESTBUILD)/kelp6000_screenshots --print $(WEB_TICKS))
	$(WEB_PYTHON) tests/web_realtime.py $(WEBOUT) $(TESTBUILD)/kelp6000

# The page's frame step times over 60 s against the 20 ms period (wall time, and from a
# trace the CPU time the page's thread spent, which is the page's own cost), and its download size.
WEB_BENCH_SECONDS ?= 60
bench-web: web
	$(call need,$(WEB_TEST_PACKAGES))
	$(WEB_PYTHON) tools/web_bench.py $(WEBOUT) $(WEB_BENCH_SECONDS) $(WEBBUILD)/web-bench.json

# ---- Longer runs -----------------------------------------------------------------------

# The key-storm soak over three cycles under the sanitizers; `make test` runs one cycle.
SOAK_CYCLES ?= 3
SOAK_SEED ?= 6000
soak:
	$(call need,$(BUILD_PACKAGES) $(UNIT_PACKAGES))
	$(call configure,$(ASANBUILD),Debug,-DKELP_SANITIZE=ON $(SANITIZER_FLAGS))
	cmake --build $(ASANBUILD) -j $(JOBS) --target kelp6000_tests
	filter=$$(bash tools/test_filter.sh $(ASANBUILD) -L soak) && \
	cd $(ASANBUILD)/test-work && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	    ASAN_OPTIONS=detect_leaks=1 KELP_SOAK_CYCLES=$(SOAK_CYCLES) KELP_SOAK_SEED=$(SOAK_SEED) \
	    ../kelp6000_tests --gtest_filter="$$filter"

# Fuzzing: `make fuzz FUZZ_SECONDS=600` runs every target that long. Each starts from its
# seed corpus in fuzz/corpus/<name>; new inputs go to a scratch copy. Inputs are capped at
# 64 KiB, which no reader needs 64 MB for: a larger block is a finding.
FUZZ_SECONDS ?= 600
FUZZ_SHORT_SECONDS ?= 5
FUZZ_FLAGS := -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
fuzz-build:
	$(call need,$(BUILD_PACKAGES) $(FUZZ_PACKAGES))
	CC=clang CXX=clang++ $(call configure,$(FUZZBUILD),Debug,-DBUILD_TESTING=OFF -DKELP_FUZZ=ON \
	    -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)")
	cmake --build $(FUZZBUILD) -j $(JOBS) --target kelp_fuzz_targets

fuzz: fuzz-build
	@set -e; for src in fuzz/*_fuzz.cpp; do name=$$(basename $$src .cpp); \
	    mkdir -p $(FUZZBUILD)/corpus/$$name fuzz/corpus/$$name; \
	    echo "=== $$name for $(FUZZ_SECONDS) s"; \
	    $(FUZZBUILD)/$$name -max_total_time=$(FUZZ_SECONDS) -malloc_limit_mb=64 -print_final_stats=1 \
	        -artifact_prefix=$(FUZZBUILD)/$$name- $(FUZZBUILD)/corpus/$$name fuzz/corpus/$$name; \
	done

# The hot paths, the paced demo and one cycle rendered to each video output (speed and
# quality); regenerates docs/PERFORMANCE.md (bench/before.json holds the ratios measured
# before the rework, bench/render_before.json the renders' quality before).
BENCH_REPETITIONS ?= 7
BENCH_PACED_SECONDS ?= 20
bench:
	$(call need,$(BUILD_PACKAGES) $(BENCH_PACKAGES))
	$(call configure,$(BENCHBUILD),Release,-DBUILD_TESTING=OFF -DKELP_BENCH=ON)
	cmake --build $(BENCHBUILD) -j $(JOBS) --target kelp6000_bench kelp6000_demo kelp6000_paced
	$(BENCHBUILD)/kelp6000_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 \
	    --benchmark_format=json --benchmark_out=$(BENCHBUILD)/bench.json --benchmark_out_format=json >/dev/null
	python3 tools/paced_load.py $(BENCHBUILD)/kelp6000 $(BENCHBUILD)/kelp6000-paced \
	    $(BENCH_PACED_SECONDS) $(BENCHBUILD)/paced.json
	python3 tools/paced_load.py $(BENCHBUILD)/kelp6000 $(BENCHBUILD)/kelp6000-paced \
	    $(BENCH_PACED_SECONDS) $(BENCHBUILD)/paced-scale3.json --scale 3
	python3 tools/paced_load.py $(BENCHBUILD)/kelp6000 $(BENCHBUILD)/kelp6000-paced \
	    $(BENCH_PACED_SECONDS) $(BENCHBUILD)/paced-music.json --music
	python3 tools/render_bench.py $(BENCHBUILD)/kelp6000 $(BENCHBUILD)/renders $(BENCHBUILD)/renders.json
	python3 tools/bench_report.py $(BENCHBUILD)/bench.json docs/PERFORMANCE.md \
	    --before bench/before.json --paced $(BENCHBUILD)/paced.json --paced $(BENCHBUILD)/paced-scale3.json \
	    --paced $(BENCHBUILD)/paced-music.json \
	    --renders $(BENCHBUILD)/renders.json --renders-before bench/render_before.json
	@cat docs/PERFORMANCE.md

# ---- The reference -------------------------------------------------------------------

# `make docs`: the library's reference as HTML in $(DOCSBUILD)/html, made by doxygen from
# the comments in the public headers (docs/Doxyfile). A declaration without a comment,
# or any other warning, fails it.
DOCSBUILD := build-docs
docs:
	$(call need,$(DOCS_PACKAGES))
	rm -rf $(DOCSBUILD)
	doxygen docs/Doxyfile
	@echo "The reference is in $(DOCSBUILD)/html/index.html"

test-docs: docs

# ---- Pictures --------------------------------------------------------------------------

# The README's screenshots: one frame of each scene, and the frame-rate overlay.
SCREENSHOT_TICKS ?= 700 sinebars+998 credits+397 cycle+298:8
screenshots:
	$(call need,$(BUILD_PACKAGES) netpbm)
	$(call configure,$(RELEASE),Release,-DBUILD_TESTING=OFF)
	cmake --build $(RELEASE) -j $(JOBS) --target kelp6000_screenshots
	mkdir -p docs/screenshots
	cd docs/screenshots && rm -f KELP6000-*.ppm && ../../$(RELEASE)/kelp6000_screenshots $(SCREENSHOT_TICKS) && \
	for f in KELP6000-*.ppm; do pnmtopng $$f > $${f%.ppm}.png && rm $$f; done
	@ls docs/screenshots

# The README's moving preview, docs/preview.webp: the renderer's frames around each
# scene change (the end of a scene, the fade, the start of the next; the last one
# into the second cycle's scene 1, so the loop closes), at 25 frames a second. The
# windows are pairs of video frames as kelp6000_screenshots --print-frames reads them.
# Then the spectrogram of one cycle's soundtrack, docs/soundtrack-frequencies.png.
PREVIEW_WINDOWS := sinebars-73 sinebars+86 credits-66 credits+93 cycle-37 cycle+122
preview:
	$(call need,$(BUILD_PACKAGES) ffmpeg)
	$(call configure,$(RELEASE),Release,-DBUILD_TESTING=OFF)
	cmake --build $(RELEASE) -j $(JOBS) --target kelp6000_demo kelp6000_screenshots
	set -eo pipefail; set -- $$(./$(RELEASE)/kelp6000_screenshots --print-frames $(PREVIEW_WINDOWS)); \
	select=; while [ $$# -gt 0 ]; do \
	    select="$$select$${select:++}between(n\,$$(($$1 - 1))\,$$(($$2 - 1)))"; last=$$2; shift 2; done; \
	./$(RELEASE)/kelp6000 --render - --frames $$last | \
	ffmpeg -v error -i - -vf "select='$$select',setpts=N/50/TB,fps=25" \
	    -c:v libwebp_anim -quality 60 -compression_level 6 -loop 0 -y docs/preview.webp
	tmp=$$(mktemp -d) && trap 'rm -rf $$tmp' EXIT && ./$(RELEASE)/kelp6000 --render $$tmp/cycle.wav && \
	ffmpeg -v error -i $$tmp/cycle.wav -lavfi "showspectrumpic=s=1200x400:legend=1" -y docs/soundtrack-frequencies.png
	@ls -l docs/preview.webp docs/soundtrack-frequencies.png

# Redraws the committed pictures in demo/art, the icons in desktop/icons (PNG, through
# netpbm) and docs/icons.png, the icon's sizes side by side, after a change to tools/artgen*.
ICON_SIZES := 16 32 48 64 128 256
art:
	$(call need,$(BUILD_PACKAGES) netpbm)
	$(call configure,$(RELEASE),Release,-DBUILD_TESTING=OFF)
	cmake --build $(RELEASE) -j $(JOBS) --target kelp_artgen
	bash tools/art_sheets.sh icons $(RELEASE)/kelp_artgen $(ICON_SIZES)

# Redraws docs/artwork.png, the contact sheet of the four pictures (logos at full size,
# font sheets doubled).
art-sheet:
	$(call need,netpbm)
	bash tools/art_sheets.sh artwork

clean:
	rm -rf build-*
