# Inkveil — build, test, run, install and package on a Debian machine.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local
DESTDIR ?=

# Debian packages the program needs to build and run.
PROGRAM_PACKAGES = build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev \
  libx11-dev libxi-dev libxtst-dev libxext-dev libxcb-cursor0 \
  fonts-noto-cjk

# What making the Debian package needs besides (dpkg-shlibdeps, and file, with which
# CPack finds the programs to ask it about).
DEB_PACKAGES = dpkg-dev file

# Debian packages only the tests and benchmarks need: GoogleTest and Google Benchmark,
# the private X desktop of the end-to-end tests (X server, window manager, tray host,
# input, screenshots, window queries), the validators of the installed desktop files and
# manual page, what the package test uses to install and start the package, and a
# printing system of the end-to-end tests' own with the tools that read its PDF pages.
TEST_PACKAGES = libgtest-dev libgmock-dev libbenchmark-dev \
  xvfb xdotool openbox trayer x11-utils x11-xserver-utils imagemagick \
  desktop-file-utils appstream groff-base passwd util-linux \
  cups cups-client poppler-utils \
  $(DEB_PACKAGES)

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# install_missing PACKAGES: installs those of the packages that are not installed yet.
define install_missing
	@missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	else echo "All packages present."; fi
endef

.PHONY: deps test-deps deb-deps configure-program configure-tests program build test bench \
  run display-check install deb clean

deps:
	$(call install_missing,$(PROGRAM_PACKAGES))

test-deps:
	$(call install_missing,$(PROGRAM_PACKAGES) $(TEST_PACKAGES))

deb-deps:
	$(call install_missing,$(PROGRAM_PACKAGES) $(DEB_PACKAGES))

# A build folder made for the program alone stays that way until the tests are built in
# it; one made for the tests is used as it is.
configure-program:
	@[ -f $(BUILD)/build.ninja ] || $(CONFIGURE) -DBUILD_TESTING=OFF

configure-tests:
	@if [ -f $(BUILD)/build.ninja ] && grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt; then :; \
	else $(CONFIGURE) -DBUILD_TESTING=ON; fi

# The program and what is installed with it.
program: deps configure-program
	cmake --build $(BUILD) -j $(JOBS) --target inkveil inkveil_manual

# Everything: the program, the tests and the benchmarks.
build: test-deps configure-tests
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE e2e
	cd $(BUILD) && ctest --output-on-failure -L e2e

# Every benchmark runs, also after one has failed; the target fails when any did.
bench: build
	@status=0; \
	$(BUILD)/bench/raster_bench --benchmark_min_time=0.2 || { echo "make bench: raster_bench failed" >&2; status=1; }; \
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/canvas_bench --benchmark_min_time=0.2 \
	  || { echo "make bench: canvas_bench failed" >&2; status=1; }; \
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/palette_bench --benchmark_min_time=0.2 \
	  || { echo "make bench: palette_bench failed" >&2; status=1; }; \
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/buffers_bench --benchmark_min_time=0.2 \
	  || { echo "make bench: buffers_bench failed" >&2; status=1; }; \
	for s in bench/*.sh; do \
	  bash "$$s" $(BUILD) || { echo "make bench: $$s failed" >&2; status=1; }; \
	done; \
	exit $$status

display-check:
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no display: Inkveil needs an X11 session or XWayland (DISPLAY is not set)" >&2; exit 1; fi
	@if command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then \
	  echo "make run: cannot open the X11 display \"$$DISPLAY\"" >&2; exit 1; fi

run: display-check
	@$(MAKE) --no-print-directory program
	$(BUILD)/inkveil

# make install [PREFIX=/usr/local] [DESTDIR=]
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# make deb: $(BUILD)/inkveil_<version>_<arch>.deb, for apt-get install ./that.deb
deb: deb-deps program
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/inkveil_*.deb

clean:
	rm -rf $(BUILD)
