# Screenshots for the README: one frame of each scene, and the frame-rate overlay.
SCREENSHOT_TICKS ?= 700 2000 2900 3800:8
.PHONY: screenshots

screenshots: deps
	@dpkg-query -W -f='$${Status}\n' netpbm 2>/dev/null | grep -q 'install ok installed' || \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends netpbm
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DKELP_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target kelp6000_screenshots
	mkdir -p docs/screenshots
	cd docs/screenshots && rm -f KELP6000-*.ppm && ../../$(RELEASE)/kelp6000_screenshots $(SCREENSHOT_TICKS) && \
	for f in KELP6000-*.ppm; do pnmtopng $$f > $${f%.ppm}.png && rm $$f; done
	@ls docs/screenshots
