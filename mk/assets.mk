# `make art` redraws the committed pictures in demo/art after a change to tools/artgen*.
.PHONY: art

art:
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELP_WERROR=ON
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp_artgen
	./$(TESTBUILD)/kelp_artgen demo/art
