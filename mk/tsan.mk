# ThreadSanitizer over the tests where a second thread runs: the sound output's
# audio callback shares the play queue with the caller.
PACKAGES += libtsan2
TEST_STEPS += test-tsan
TSANBUILD := build-tsan
TSAN_TESTS ?= SdlsndDevice.*
.PHONY: test-tsan

test-tsan:
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=Debug -DKELP_WERROR=ON -DKELP_TSAN=ON \
	    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
	cmake --build $(TSANBUILD) -j $(JOBS) --target kelp6000_tsan_tests
	mkdir -p $(TSANBUILD)/test-work
	cd $(TSANBUILD)/test-work && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    ../kelp6000_tsan_tests --gtest_filter='$(TSAN_TESTS)'
