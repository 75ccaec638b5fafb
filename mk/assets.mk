# `make art` redraws the committed pictures in demo/art after a change to tools/artgen*.
.PHONY: art

art:
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELP_WERROR=ON
	cmake --build $(TESTBUILD) -j $(JOBS) --target kelp_artgen
	./$(TESTBUILD)/kelp_artgen demo/art

# `make art-sheet` redraws docs/artwork.png, the contact sheet of the four pictures
# (logos at full size, font sheets doubled); it needs netpbm.
ART_BACKDROP := rgb:20/22/2a
.PHONY: art-sheet
art-sheet:
	@set -e; tmp=$$(mktemp -d); trap 'rm -rf $$tmp' EXIT; \
	frame() { pnmmargin -color $(ART_BACKDROP) 12; }; \
	frame < demo/art/logo_gold.ppm > $$tmp/logo_gold.ppm; \
	frame < demo/art/logo_cutout.ppm > $$tmp/logo_cutout.ppm; \
	pamscale 2 demo/art/font_sheet_gold.ppm | frame > $$tmp/gold.ppm; \
	pamscale 2 demo/art/font_sheet_blue.ppm | frame > $$tmp/blue.ppm; \
	ppmmake $(ART_BACKDROP) 38 536 > $$tmp/side.ppm; \
	pnmcat -lr $$tmp/logo_gold.ppm $$tmp/logo_cutout.ppm > $$tmp/logos.ppm; \
	pnmcat -lr $$tmp/side.ppm $$tmp/gold.ppm $$tmp/blue.ppm $$tmp/side.ppm > $$tmp/sheets.ppm; \
	pnmcat -tb $$tmp/logos.ppm $$tmp/sheets.ppm | pnmtopng -compression 9 > docs/artwork.png
