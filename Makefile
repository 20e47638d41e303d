# Kestrune kernel loader.
#   make                   image around the demo kernel: build/loader.{elf,bin,map}
#   make KERNEL=path       image around a raw kernel, compressed by the payload tool
#   make PAYLOAD=path      image around a ready .lzma payload, embedded byte for byte
#   make run [IMAGE=path]  boot the image on the emulated board
#   make test              every test
#   make fuzz / make bench
#   V=1                    show the full commands, not one line per step

ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
BUILD ?= $(ROOT)/build
HOST_BUILD ?= $(ROOT)/build/host
JOBS ?= $(shell nproc)
KERNEL ?=
PAYLOAD ?=
# Passed to the payload tool, e.g. PAYLOAD_OPTIONS="--lc 3 --lp 0".
PAYLOAD_OPTIONS ?=
IMAGE ?= $(BUILD)/loader.elf
# make run shows the whole boot, the kernel's own output included.
EMULATOR_OPTIONS ?= --run-kernel
FUZZ_SECONDS ?= 600

CODE_AND_STRINGS_BUDGET := 5644

# One short line per build step ("CXX target/boot/boot_sequence.o"); V=1
# shows the commands themselves, make -s neither.
ifeq ($(V),1)
Q :=
step := @true
else
Q := @
step = @printf '  %-8s %s\n'
endif
ifneq ($(findstring s,$(firstword -$(MAKEFLAGS))),)
step := @true
endif
# A path as the step line shows it: inside the build directory if it is there.
shown = $(patsubst $(BUILD)/%,%,$(1))

# The addresses the image is built for, as the board constants give them.
board_constant = $(shell sed -n 's/^\#define $(1)[[:space:]]*//p' $(ROOT)/board/board_constants.h)
LINK_ADDRESS := $(call board_constant,BOARD_LINK_ADDRESS)
KERNEL_LOAD_ADDRESS := $(call board_constant,BOARD_KERNEL_LOAD_ADDRESS)

CROSS := mips-linux-gnu-
TARGET_ARCH_FLAGS := -EB -march=mips32r2 -mtune=74kc -mno-abicalls -fno-pic -G0 -msoft-float \
                     -Wa,--no-pad-sections \
                     -mno-branch-likely
TARGET_CXXFLAGS := $(TARGET_ARCH_FLAGS) -std=c++20 -ffreestanding -fno-exceptions -fno-rtti \
                   -nostdlib -fno-asynchronous-unwind-tables -fno-unwind-tables \
                   -fno-threadsafe-statics -fno-tree-loop-distribute-patterns -fno-common \
                   -nostdinc++ -isystem $(ROOT)/board/freestanding -Wall -Wextra -Werror -I$(ROOT)
TARGET_OPT := -Os
# Per-file optimisation, by object name: OPT_<name> := flags
OPT_lzma_decode := -O2 -fno-schedule-insns
TARGET_ASFLAGS := $(TARGET_ARCH_FLAGS) -I$(ROOT) -Wa,-I$(BUILD)

TARGET_CXX_SOURCES := $(sort $(wildcard $(ROOT)/boot/*.cpp $(ROOT)/lzma/*.cpp $(ROOT)/console/*.cpp))
TARGET_ASM_SOURCES := $(ROOT)/boot/startup.S $(ROOT)/image/payload.S
TARGET_OBJECTS := $(patsubst $(ROOT)/%.cpp,$(BUILD)/target/%.o,$(TARGET_CXX_SOURCES)) \
                  $(patsubst $(ROOT)/%.S,$(BUILD)/target/%.o,$(TARGET_ASM_SOURCES))

PAYLOAD_TOOL := $(HOST_BUILD)/tools/payload_tool
ELF_WRAP := $(HOST_BUILD)/tools/elf_wrap
BOARD_EMULATOR := $(HOST_BUILD)/tools/board_emulator
DEMO_KERNEL := $(BUILD)/demo_kernel.bin

.PHONY: all run test fuzz bench packages host-tools clean FORCE
.DELETE_ON_ERROR:

all: $(BUILD)/loader.elf $(BUILD)/loader.bin
	@printf 'loader: code and strings %d bytes (budget %d), image %d bytes\n' \
	    $(call code_and_strings) $(CODE_AND_STRINGS_BUDGET) $$(stat -c %s $(BUILD)/loader.bin)
	@test $(call code_and_strings) -le $(CODE_AND_STRINGS_BUDGET) || \
	    { echo "loader: code and strings exceed $(CODE_AND_STRINGS_BUDGET) bytes" >&2; exit 1; }

# Everything before the payload: the link-time payload start less the link address.
code_and_strings = $$(( 0x$$($(CROSS)nm $(BUILD)/loader.linked.elf | awk '$$3 == "payload_start" { print substr($$1, length($$1) - 7) }') - $(LINK_ADDRESS) ))

packages:
	@bash $(ROOT)/tools/install_packages.sh

# ---- host programs (CMake) ----------------------------------------------
# Configured again when a build file changes, so new targets are known.
$(HOST_BUILD)/CMakeCache.txt: $(ROOT)/CMakeLists.txt $(wildcard $(ROOT)/*/*.cmake) | packages
	$(step) CMAKE $(call shown,$(HOST_BUILD))
	$(Q)cmake -S $(ROOT) -B $(HOST_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@touch $@

# Tests that build images side by side pass BUILD_HOST_TOOLS=no, so that
# only one CMake build runs in the host tree at a time.
BUILD_HOST_TOOLS ?= yes
# One CMake call for all of them: two at once in one tree would collide.
ifeq ($(BUILD_HOST_TOOLS),no)
host-tools: ;
else
host-tools: FORCE $(HOST_BUILD)/CMakeCache.txt
	$(step) CMAKE "host tools"
	$(Q)cmake --build $(HOST_BUILD) --target payload_tool elf_wrap \
	    $(if $(filter run,$(MAKECMDGOALS)),board_emulator) -j$(JOBS) >/dev/null
endif
$(PAYLOAD_TOOL) $(ELF_WRAP) $(BOARD_EMULATOR): host-tools ;

# ---- payload --------------------------------------------------------------
# The payload's source and options, rewritten only when they change, so a
# different KERNEL or PAYLOAD rebuilds the image and an unchanged one does not.
PAYLOAD_SOURCE := $(if $(PAYLOAD),payload $(abspath $(PAYLOAD)),kernel $(abspath $(or $(KERNEL),$(DEMO_KERNEL))) $(PAYLOAD_OPTIONS))
$(BUILD)/payload.source: FORCE
	@mkdir -p $(@D)
	@echo '$(PAYLOAD_SOURCE)' | cmp -s - $@ || echo '$(PAYLOAD_SOURCE)' > $@

ifneq ($(PAYLOAD),)
$(BUILD)/payload.lzma: $(PAYLOAD) $(BUILD)/payload.source | packages
	@size=$$(stat -c %s $<); if [ $$size -lt 13 ]; then \
	    echo "payload $< is $$size bytes, shorter than its 13-byte header" >&2; \
	    rm -f $(BUILD)/loader.elf $(BUILD)/loader.bin $(BUILD)/loader.map; exit 1; fi
	$(step) COPY $(call shown,$@)
	$(Q)cp $< $@
else
$(BUILD)/payload.lzma: $(or $(KERNEL),$(DEMO_KERNEL)) $(PAYLOAD_TOOL) $(BUILD)/payload.source
	$(step) LZMA $(call shown,$@)
	$(Q)$(PAYLOAD_TOOL) $(PAYLOAD_OPTIONS) $< $@
endif

# ---- demo kernel ------------------------------------------------------------
$(DEMO_KERNEL): $(ROOT)/tests/demo_kernel.S | packages
	@mkdir -p $(@D)
	$(step) AS $(call shown,$(BUILD)/demo_kernel.o)
	$(Q)$(CROSS)gcc $(TARGET_ASFLAGS) -c $< -o $(BUILD)/demo_kernel.o
	$(step) LD $(call shown,$(BUILD)/demo_kernel.elf)
	$(Q)$(CROSS)ld -EB -nostdlib --build-id=none -Ttext=$(KERNEL_LOAD_ADDRESS) \
	    -e $(KERNEL_LOAD_ADDRESS) $(BUILD)/demo_kernel.o -o $(BUILD)/demo_kernel.elf
	$(step) OBJCOPY $(call shown,$@)
	$(Q)$(CROSS)objcopy -O binary -j .text $(BUILD)/demo_kernel.elf $@

# ---- target image -----------------------------------------------------------
$(BUILD)/target/%.o: $(ROOT)/%.cpp | packages
	@mkdir -p $(@D)
	$(step) CXX $(call shown,$@)
	$(Q)$(CROSS)g++ $(TARGET_CXXFLAGS) $(or $(OPT_$(notdir $*)),$(TARGET_OPT)) -MMD -MP -c $< -o $@

$(BUILD)/target/%.o: $(ROOT)/%.S | packages
	@mkdir -p $(@D)
	$(step) AS $(call shown,$@)
	$(Q)$(CROSS)gcc $(TARGET_ASFLAGS) -MMD -MP -c $< -o $@

$(BUILD)/target/image/payload.o: $(BUILD)/payload.lzma

$(BUILD)/loader.ld: $(ROOT)/image/loader.ld.S $(ROOT)/board/board_constants.h | packages
	@mkdir -p $(@D)
	$(step) CPP $(call shown,$@)
	$(Q)$(CROSS)cpp -P -undef -nostdinc -I$(ROOT) $< -o $@

# A section the layout does not place is an error, so nothing can fall out
# of the delivered file unseen.
$(BUILD)/loader.linked.elf: $(TARGET_OBJECTS) $(BUILD)/loader.ld
	$(step) LD $(call shown,$@)
	$(Q)$(CROSS)ld -EB -nostdlib --build-id=none --no-warn-rwx-segments --orphan-handling=error \
	    -T $(BUILD)/loader.ld -Map $(BUILD)/loader.map -o $@ $(TARGET_OBJECTS)

$(BUILD)/loader.map: $(BUILD)/loader.linked.elf

$(BUILD)/loader.bin: $(BUILD)/loader.linked.elf
	$(step) OBJCOPY $(call shown,$@)
	$(Q)$(CROSS)objcopy -O binary -j .text $< $@

$(BUILD)/loader.elf: $(BUILD)/loader.bin $(ELF_WRAP)
	$(step) ELFWRAP $(call shown,$@)
	$(Q)$(ELF_WRAP) $< $@

-include $(TARGET_OBJECTS:.o=.d)

# ---- running and testing ----------------------------------------------------
# A hand-off (0) and the kernel's own end (10) are the good outcomes.
run: $(if $(filter $(BUILD)/loader.elf,$(IMAGE)),all) $(BOARD_EMULATOR)
	@$(BOARD_EMULATOR) $(EMULATOR_OPTIONS) $(IMAGE); outcome=$$?; \
	    [ $$outcome -eq 0 ] || [ $$outcome -eq 10 ] || exit $$outcome

test: all $(HOST_BUILD)/CMakeCache.txt
	cmake --build $(HOST_BUILD) -j$(JOBS)
	cd $(HOST_BUILD) && ctest --output-on-failure -j$(JOBS)

# The fuzzer is built with clang; tests/fuzz/run_fuzz.sh owns how.
fuzz: | packages
	bash $(ROOT)/tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS)

bench: all $(HOST_BUILD)/CMakeCache.txt
	cmake --build $(HOST_BUILD) -j$(JOBS)
	bash $(ROOT)/bench/run_bench.sh

clean:
	rm -rf $(BUILD)

FORCE:
