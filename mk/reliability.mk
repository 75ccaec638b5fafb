# The demo under load and faults. `make test` runs the short forms: the key-storm
# soak over one cycle (in test-unit and test-asan) and the in-process demo tests
# under valgrind memcheck. `make soak` runs the storm over three cycles under
# AddressSanitizer and UndefinedBehaviorSanitizer.
PACKAGES += valgrind
TEST_STEPS += test-valgrind
SOAK_FRAMES ?= 10506
SOAK_SEED ?= 6000
VALGRIND_TESTS ?= DemoStress.*:-DemoStress.Storm*
.PHONY: soak test-valgrind

soak: deps
	cmake -S . -B $(ASANBUILD) -DCMAKE_BUILD_TYPE=Debug -DKELP_WERROR=ON -DKELP_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
	cmake --build $(ASANBUILD) -j $(JOBS) --target kelp6000_tests
	mkdir -p $(ASANBUILD)/test-work
	cd $(ASANBUILD)/test-work && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	    ASAN_OPTIONS=detect_leaks=1 KELP_SOAK_FRAMES=$(SOAK_FRAMES) KELP_SOAK_SEED=$(SOAK_SEED) \
	    ../kelp6000_tests --gtest_filter='DemoStress.Storm*'

test-valgrind:
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELP_WERROR=ON
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp6000_tests
	mkdir -p $(TESTBUILD)/test-work
	cd $(TESTBUILD)/test-work && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	    valgrind --quiet --error-exitcode=1 --leak-check=full \
	        --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
	    ../kelp6000_tests --gtest_filter='$(VALGRIND_TESTS)'
