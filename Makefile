# Two entry points for a fresh Debian 12 machine (as root): `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PACKAGES = cmake g++ make pkg-config qt6-base-dev libqt6sql6-sqlite libsqlite3-dev sqlite3 \
           libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev unzip \
           fonts-liberation2 fonts-noto-core fonts-dejavu-core poppler-utils \
           qt6-translations-l10n
EXE      = $(BUILD)/tolve
CLI      = $(BUILD)/tolve-cli
DB       = $(BUILD)/TOLVE.mdb

.PHONY: deps build run test bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@[ -f $(DB) ] || $(CLI) init $(DB) --demo
	$(EXE)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/tolve-bench --benchmark_counters_tabular=true

clean:
	rm -rf $(BUILD)
