# Inkveil — build, test and run on a Debian machine.
BUILD ?= build
JOBS  ?= $(shell nproc)

# Debian packages the project needs to build, test and run.
PACKAGES = build-essential cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev \
  libx11-dev libxi-dev libxtst-dev libxext-dev libxcb-cursor0 \
  libgtest-dev libgmock-dev libbenchmark-dev \
  xvfb xdotool openbox trayer x11-utils x11-xserver-utils imagemagick \
  fonts-noto-cjk

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test bench run clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	else echo "All packages present."; fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE e2e
	cd $(BUILD) && ctest --output-on-failure -L e2e

bench: build
	$(BUILD)/bench/raster_bench --benchmark_min_time=0.2
	@for s in bench/*.sh; do [ -x "$$s" ] && "$$s" $(BUILD) || true; done

run: build
	$(BUILD)/inkveil

clean:
	rm -rf $(BUILD)
