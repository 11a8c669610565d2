# Two entry points for a fresh Debian 12 machine (as root): `make run` and `make test`;
# `make package` builds the Debian package build/tolve_<version>_<arch>.deb.
BUILD   ?= build
JOBS    ?= $(shell nproc)
PACKAGES = cmake g++ make pkg-config qt6-base-dev libsqlite3-dev sqlite3 libpq-dev postgresql-15 libcups2-dev \
           libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev libicu-dev unzip libzip-dev libfreexl-dev mdbtools-dev \
           mdbtools \
           fonts-liberation2 fonts-noto-core fonts-dejavu-core fonts-noto-color-emoji poppler-utils \
           qt6-translations-l10n cups printer-driver-cups-pdf locales \
           dpkg-dev desktop-file-utils appstream man-db lintian clang-tidy
# make fuzz only: clang brings libFuzzer.
FUZZ_PACKAGES = clang libclang-rt-14-dev
# WERROR=ON makes every warning of the build folder's build an error (CI's: .ci/run).
WERROR ?=
WERROR_OPTION = $(if $(WERROR),-DTOLVE_WERROR=$(WERROR))
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD     ?= build-fuzz
FUZZ_TARGETS    = filter sqlfunctions decimal ini template xlsx
FUZZ_SECONDS   ?= 60
# make test passes the same under each of these (and C); CI runs it under two of them.
TEST_LOCALES = fr_FR.UTF-8 en_US.UTF-8 ar_DZ.UTF-8
EXE      = $(BUILD)/tolve
CLI      = $(BUILD)/tolve-cli
DB       = $(BUILD)/TOLVE.mdb

.PHONY: deps fuzz-deps locales build run test test-sanitize fuzz tidy bench package clean

define install_missing
	@missing=$$(for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

fuzz-deps:
	$(call install_missing,$(FUZZ_PACKAGES))

# The locales the suite is tried under, generated where missing (as root, like deps).
locales: deps
	@missing=; for l in $(TEST_LOCALES); do \
	  locale -a | grep -qix "$$(echo $$l | sed 's/UTF-8$$/utf8/')" && continue; \
	  missing=1; \
	  sed -i "s/^# *\($$l UTF-8\)$$/\1/" /etc/locale.gen; \
	  grep -qx "$$l UTF-8" /etc/locale.gen || echo "$$l UTF-8" >> /etc/locale.gen; \
	done; \
	if [ -n "$$missing" ]; then locale-gen >/dev/null; fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(WERROR_OPTION)

build: deps $(BUILD)/CMakeCache.txt
	@[ -z "$(WERROR)" ] || cmake -S . -B $(BUILD) $(WERROR_OPTION) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@[ -f $(DB) ] || $(CLI) init $(DB) --demo
	$(EXE)

test: build locales
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer,
# in a build folder of its own; the first report ends the test that made it.
test-sanitize: deps
	@[ -f $(SANITIZE_BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Release -DTOLVE_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Each fuzz target under libFuzzer for FUZZ_SECONDS, starting from its seed corpus; new
# inputs go to $(FUZZ_BUILD)/corpus-<target>, crashes to $(FUZZ_BUILD)/crash-<target>-*.
fuzz: deps fuzz-deps
	@[ -f $(FUZZ_BUILD)/CMakeCache.txt ] || \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DTOLVE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$t && \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -artifact_prefix=$(FUZZ_BUILD)/crash-$$t- $(FUZZ_BUILD)/corpus-$$t fuzz/corpus/$$t || exit 1; \
	done

# clang-tidy with .clang-tidy (the bug-prone and performance checks) over the program's
# sources, as the build compiles them; any finding fails. CI runs it.
tidy: build
	cmake/clang_tidy.sh $(BUILD) $(JOBS) $$(find src -name '*.cpp' | sort)

# The .deb stays in the build folder; its test (tests/package/) installs it only in CI.
package: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/tolve_*.deb

bench: build
	$(BUILD)/bench/tolve-bench --benchmark_counters_tabular=true

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
