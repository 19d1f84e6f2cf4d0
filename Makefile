# Inkveil — build, test, run, install and package on a Debian machine.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PREFIX  ?= /usr/local
DESTDIR ?=

# Debian packages, by what needs them, installed without their recommends: of xdg-utils
# the program runs xdg-open alone, to open folders and addresses, and needs none of the
# helpers that xdg-utils recommends.
#
# Building the program (with the toolkit's release tool for the English catalogue):
BUILD_PACKAGES = build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libgl-dev \
  libx11-dev libxi-dev libxtst-dev libxext-dev libcups2-dev libwayland-dev
# Running it: Qt's X11 and Wayland platform plugins, the cursor library the first loads,
# the toolkit's own catalogues (message-box buttons in Japanese), the print system's
# library, which the program loads at its first print rather than links, and the opener.
RUN_PACKAGES = qt6-qpa-plugins qt6-wayland libxcb-cursor0 qt6-translations-l10n libcups2 xdg-utils
# The Japanese interface font, for make deps and make run: the program falls back to
# the desktop's sans without it and no test looks at glyphs, so make test leaves out its
# 91 MB. The package recommends it.
FONT_PACKAGES = fonts-noto-cjk
# Making the Debian package (make deb) and checking it.
DEB_PACKAGES = dpkg-dev debhelper lintian
# The tests and benchmarks: GoogleTest and Google Benchmark, the private X desktop of the
# end-to-end tests (X server, window manager, tray host, input, screenshots, window
# queries), the validators of the installed desktop files and manual page, what the
# package test uses to build, check and start the package, a printing system of the
# end-to-end tests' own with the tools that read its PDF pages, a session bus for the
# commands and the accessibility bus with what reads its tree, and the damage
# extension's library, with which a benchmark watches the screen; and a headless Wayland
# desktop (sway with its background tool, grim to read the screen, wtype to type). The
# sanitizer build uses the compiler of build-essential.
TEST_PACKAGES = libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev \
  xvfb xdotool openbox trayer x11-utils x11-xserver-utils imagemagick \
  desktop-file-utils appstream groff-base passwd util-linux \
  cups cups-client poppler-utils \
  dbus dbus-daemon at-spi2-core libglib2.0-bin python3-gi gir1.2-atspi-2.0 \
  sway swaybg grim wtype \
  $(DEB_PACKAGES)
# make fuzz alone: clang with its libFuzzer runtime.
FUZZ_PACKAGES = clang libclang-rt-14-dev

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

.PHONY: deps program-deps test-deps deb-deps fuzz-deps \
  configure-program configure-tests program build test bench run display-check install \
  deb clean configure-sanitize test-sanitize test-replay configure-fuzz fuzz

# What each target installs first (only what is missing):
#   make deps, run               BUILD_PACKAGES RUN_PACKAGES FONT_PACKAGES
#   make program, install        BUILD_PACKAGES RUN_PACKAGES
#   make deb                     BUILD_PACKAGES DEB_PACKAGES
#   make build, test, bench      BUILD_PACKAGES RUN_PACKAGES TEST_PACKAGES
#   make test-sanitize           the same as make test
#   make fuzz                    the same and FUZZ_PACKAGES
deps:
	$(call install_missing,$(BUILD_PACKAGES) $(RUN_PACKAGES) $(FONT_PACKAGES))

program-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(RUN_PACKAGES))

test-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(RUN_PACKAGES) $(TEST_PACKAGES))

deb-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(DEB_PACKAGES))

fuzz-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(RUN_PACKAGES) $(TEST_PACKAGES) $(FUZZ_PACKAGES))

# A build folder made for the program alone stays that way until the tests are built in
# it; one made for the tests is used as it is.
configure-program:
	@[ -f $(BUILD)/build.ninja ] || $(CONFIGURE) -DBUILD_TESTING=OFF

configure-tests:
	@if [ -f $(BUILD)/build.ninja ] && grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt; then :; \
	else $(CONFIGURE) -DBUILD_TESTING=ON; fi

# The program and what is installed with it.
program: program-deps configure-program
	cmake --build $(BUILD) -j $(JOBS) --target inkveil inkveil_manual

# Everything: the program, the tests and the benchmarks.
build: test-deps configure-tests
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE e2e
	cd $(BUILD) && ctest --output-on-failure -L e2e
	@$(MAKE) --no-print-directory test-replay

# Every benchmark runs, also after one has failed; the target fails when any did. The
# table comes last; it runs first_paint.sh itself and shows its output.
bench: build
	@status=0; \
	$(BUILD)/bench/raster_bench --benchmark_min_time=0.2 || { echo "make bench: raster_bench failed" >&2; status=1; }; \
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/canvas_bench --benchmark_min_time=0.2 \
	  || { echo "make bench: canvas_bench failed" >&2; status=1; }; \
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/palette_bench --benchmark_min_time=0.2 \
	  || { echo "make bench: palette_bench failed" >&2; status=1; }; \
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/buffers_bench --benchmark_min_time=0.2 \
	  || { echo "make bench: buffers_bench failed" >&2; status=1; }; \
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/browser_bench --benchmark_min_time=0.2 \
	  || { echo "make bench: browser_bench failed" >&2; status=1; }; \
	for s in $$(ls bench/*.sh | grep -v -e '/first_paint.sh$$' -e '/table.sh$$') bench/table.sh; do \
	  bash "$$s" $(BUILD) || { echo "make bench: $$s failed" >&2; status=1; }; \
	done; \
	exit $$status

display-check:
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: no display: Inkveil needs an X11 session (DISPLAY is not set)" >&2; exit 1; fi
	@if command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then \
	  echo "make run: cannot open the X11 display \"$$DISPLAY\"" >&2; exit 1; fi

run: display-check deps
	@$(MAKE) --no-print-directory program
	$(BUILD)/inkveil

# make install [PREFIX=/usr/local] [DESTDIR=]
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# make deb: $(BUILD)/inkveil_<version>_<arch>.deb and its inkveil-dbgsym, for
# apt-get install ./that.deb. dpkg-buildpackage works on a copy of the source files in
# $(BUILD)/deb/, so that neither the source tree nor the folder above it gets its
# outputs; lintian then checks the result.
DEB_WORK = $(BUILD)/deb
deb: deb-deps
	rm -rf $(DEB_WORK) && mkdir -p $(DEB_WORK)/inkveil
	git ls-files -z --cached --others --exclude-standard \
	  | tar --null --ignore-failed-read -T - -cf - | tar -xf - -C $(DEB_WORK)/inkveil
	cd $(DEB_WORK)/inkveil && DEB_BUILD_OPTIONS=parallel=$(JOBS) dpkg-buildpackage -us -uc -b
	cp $(DEB_WORK)/*.deb $(BUILD)/
	lintian --fail-on error,warning --info $(DEB_WORK)/*.changes
	@ls $(BUILD)/inkveil*.deb

# ---- Sanitizers and fuzzing ------------------------------------------------------------

# The unit tests built with AddressSanitizer and UndefinedBehaviorSanitizer, in a build
# folder of their own; any finding fails the test that made it. The leak suppressions
# name memory that system libraries keep for the whole process.
SANITIZE_BUILD ?= build-sanitize
SANITIZER_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen

configure-sanitize:
	@[ -f $(SANITIZE_BUILD)/build.ninja ] || cmake -S . -B $(SANITIZE_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZER_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZER_FLAGS)"

test-sanitize: test-deps configure-sanitize
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) -- tests/all fuzz/all
	cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -L unit

# The fuzzing corpus and every input that ever failed a harness, fed to the harnesses
# under the sanitizers (make test runs it).
test-replay: test-deps configure-sanitize
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target fuzz_replay_tests
	$(SANITIZER_ENV) $(SANITIZE_BUILD)/fuzz/fuzz_replay_tests

# make fuzz [FUZZ_SECONDS=60] [FUZZERS="settings_reader bmp"]: runs each libFuzzer
# harness for that long, from the seeds in fuzz/corpus/<name>, keeping what it finds in
# $(FUZZ_BUILD)/corpus/<name>. An input that fails is written to
# $(FUZZ_BUILD)/crashes/; copy it into fuzz/regressions/<name>/ so that make test
# replays it from then on.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS ?= settings_reader bmp
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer

configure-fuzz:
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DINKVEIL_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"

fuzz: fuzz-deps configure-fuzz
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addsuffix _fuzzer,$(FUZZERS))
	@status=0; for name in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name $(FUZZ_BUILD)/crashes; \
	  echo "make fuzz: $$name for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/$${name}_fuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$name- \
	    $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name || status=1; \
	done; exit $$status

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
