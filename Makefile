# Kestrune kernel loader.
#   make                   image around the demo kernel: build/loader.{elf,bin,map}
#   make KERNEL=path       image around a raw kernel, compressed by the payload tool
#   make PAYLOAD=path      image around a ready .lzma payload, embedded byte for byte
#   PAYLOAD_CHECK=no       embed the payload without the check that the loader boots it
#   make run [KERNEL=path | PAYLOAD=path]
#                          build as above and boot it on the emulated board; with
#                          neither, the last build's kernel or payload
#   make run IMAGE=path    boot a delivered ELF file, or a flat image at the load address
#   make test              every test
#   make fuzz / make bench
#   V=1                    show the full commands, not one line per step

ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
BUILD ?= $(ROOT)/build
HOST_BUILD ?= $(ROOT)/build/host
# make -jN caps every parallel step at N: CMake's builds join make's job
# server and ctest runs N tests at once. Without -j both use every core.
make_jobs = $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS)))
JOBS ?= $(or $(make_jobs),$(shell nproc))
cmake_jobs = $(if $(filter -j%,$(MAKEFLAGS)),,-j$(JOBS))
MAKEFLAGS += --no-print-directory
KERNEL ?=
PAYLOAD ?=
# Passed to the payload tool, e.g. PAYLOAD_OPTIONS="--lc 3 --lp 0".
PAYLOAD_OPTIONS ?=
# no: embed the payload as it is, even one the loader refuses (to see the
# loader's own refusals on a board).
PAYLOAD_CHECK ?= yes
IMAGE ?=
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

# ---- what to build from -----------------------------------------------------
# The delivered files. A build that makes the image removes them before it
# starts and writes them again only when every step and check has passed,
# so none of them outlives a failed build.
OUTPUTS := $(BUILD)/loader.elf $(BUILD)/loader.bin $(BUILD)/loader.map
goals := $(or $(MAKECMDGOALS),all)
builds_image := $(filter all test bench $(if $(IMAGE),,run) $(OUTPUTS),$(goals))

# make run with no kernel or payload boots what the last build was made from.
ifeq ($(goals)$(KERNEL)$(PAYLOAD)$(IMAGE),run)
-include $(BUILD)/payload.settings
endif

comma := ,
# Why a path given on the command line cannot be used, if it cannot.
path_fault = $(if $(word 2,$(2)),$(call space_fault,$(1),$(2)),$(if $(wildcard $(2)),$(if \
    $(wildcard $(2)/.),$(1) $(2) is a directory$(comma) not a file),$(1) $(2): no such file))
space_fault = $(1) '$(2)': make cannot carry a path with a space$(comma) so rename it or link to it
payload_fault = $(or \
    $(if $(filter-out yes no,$(PAYLOAD_CHECK)),PAYLOAD_CHECK=$(PAYLOAD_CHECK): give yes or no), \
    $(if $(and $(KERNEL),$(PAYLOAD)),KERNEL and PAYLOAD given together: give one of them), \
    $(if $(KERNEL),$(call path_fault,KERNEL,$(KERNEL))), \
    $(if $(PAYLOAD),$(call path_fault,PAYLOAD,$(PAYLOAD))))
input_fault := $(or $(if $(builds_image),$(payload_fault)), \
    $(if $(and $(IMAGE),$(filter run,$(goals))),$(call path_fault,IMAGE,$(IMAGE))))

ifneq ($(builds_image),)
$(shell rm -f $(OUTPUTS))
endif
ifneq ($(input_fault),)
$(shell printf '%s\n' '$(subst ','\'',$(input_fault))' >&2)
# Question mode runs no recipe and exits 1 without a word of make's own,
# so the line above is all that a refused build prints.
MAKEFLAGS += -q
else ifneq ($(builds_image),)
# What the payload is made from, rewritten only when it changes, so another
# KERNEL, PAYLOAD or setting rebuilds the image and the same ones do not.
make_literal = $(subst #,\#,$(subst $$,$$$$,$(1)))
define payload_settings
KERNEL := $(call make_literal,$(if $(KERNEL),$(abspath $(KERNEL))))
PAYLOAD := $(call make_literal,$(if $(PAYLOAD),$(abspath $(PAYLOAD))))
PAYLOAD_OPTIONS := $(call make_literal,$(PAYLOAD_OPTIONS))
PAYLOAD_CHECK := $(PAYLOAD_CHECK)
endef
ifneq ($(file <$(BUILD)/payload.settings),$(payload_settings))
$(shell mkdir -p $(BUILD))
$(file >$(BUILD)/payload.settings,$(payload_settings))
endif
endif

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
PAYLOAD_CHECKER := $(HOST_BUILD)/tools/payload_check
ELF_WRAP := $(HOST_BUILD)/tools/elf_wrap
BOARD_EMULATOR := $(HOST_BUILD)/tools/board_emulator
DEMO_KERNEL := $(BUILD)/demo_kernel.bin

.PHONY: all run test fuzz bench packages host-tools clean FORCE
.DELETE_ON_ERROR:

all: $(OUTPUTS)
	@printf 'loader: code and strings %d bytes (budget %d), image %d bytes\n' \
	    $(call code_and_strings) $(CODE_AND_STRINGS_BUDGET) $$(stat -c %s $(BUILD)/loader.bin)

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
	+$(Q)cmake --build $(HOST_BUILD) --target payload_tool payload_check elf_wrap \
	    $(if $(filter run,$(MAKECMDGOALS)),board_emulator) $(cmake_jobs) >/dev/null
endif
$(PAYLOAD_TOOL) $(PAYLOAD_CHECKER) $(ELF_WRAP) $(BOARD_EMULATOR): host-tools ;

# ---- payload --------------------------------------------------------------
# The payload check decodes the payload with the loader's own code, so an
# image that could only halt on the board is never handed over.
checked = $(filter yes,$(PAYLOAD_CHECK))
unchecked_note = $(if $(checked),, (unchecked))

ifneq ($(PAYLOAD),)
$(BUILD)/payload.lzma: $(PAYLOAD) $(BUILD)/payload.settings $(if $(checked),$(PAYLOAD_CHECKER)) | packages
	@rm -f $@
ifneq ($(checked),)
	$(step) CHECK $<
	$(Q)$(PAYLOAD_CHECKER) $<
endif
	$(step) COPY "$(call shown,$@)$(unchecked_note)"
	$(Q)cp $< $@
else
# Checked against the kernel too: it must decode to that kernel, byte for byte.
$(BUILD)/payload.lzma: $(or $(KERNEL),$(DEMO_KERNEL)) $(PAYLOAD_TOOL) $(PAYLOAD_CHECKER) \
                       $(BUILD)/payload.settings
	$(step) LZMA "$(call shown,$@)$(unchecked_note)"
	$(Q)$(PAYLOAD_TOOL) $(PAYLOAD_OPTIONS) $< $@
ifneq ($(checked),)
	$(step) CHECK $(call shown,$@)
	$(Q)$(PAYLOAD_CHECKER) $@ $<
endif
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
# of the delivered file unseen. An image over the code budget is no image.
$(BUILD)/loader.linked.elf: $(TARGET_OBJECTS) $(BUILD)/loader.ld
	$(step) LD $(call shown,$@)
	$(Q)$(CROSS)ld -EB -nostdlib --build-id=none --no-warn-rwx-segments --orphan-handling=error \
	    -T $(BUILD)/loader.ld -Map $(BUILD)/loader.linked.map -o $@ $(TARGET_OBJECTS)
	@test $(call code_and_strings) -le $(CODE_AND_STRINGS_BUDGET) || \
	    { echo "loader: code and strings of $(call code_and_strings) bytes exceed the budget of" \
	          "$(CODE_AND_STRINGS_BUDGET)" >&2; exit 1; }

$(BUILD)/loader.map: $(BUILD)/loader.linked.elf
	$(Q)cp $(BUILD)/loader.linked.map $@

$(BUILD)/loader.bin: $(BUILD)/loader.linked.elf
	$(step) OBJCOPY $(call shown,$@)
	$(Q)$(CROSS)objcopy -O binary -j .text $< $@

$(BUILD)/loader.elf: $(BUILD)/loader.bin $(ELF_WRAP)
	$(step) ELFWRAP $(call shown,$@)
	$(Q)$(ELF_WRAP) $< $@

-include $(TARGET_OBJECTS:.o=.d)

# ---- running and testing ----------------------------------------------------
# A file that is not an ELF file is a flat image, placed at the load address.
# A hand-off (0) and the kernel's own end (10) are the good outcomes.
run_image = $(or $(IMAGE),$(BUILD)/loader.elf)
run: $(if $(IMAGE),,all) $(BOARD_EMULATOR)
	@[ "$$(head -c 4 '$(run_image)' | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || \
	    flat="--flat --load-address $(KERNEL_LOAD_ADDRESS)"; \
	$(BOARD_EMULATOR) $(EMULATOR_OPTIONS) $$flat '$(run_image)'; outcome=$$?; \
	    [ $$outcome -eq 0 ] || [ $$outcome -eq 10 ] || exit $$outcome

# The tests run make themselves, each with its own flags: none of this
# make's, whose job server they are not part of.
without_make_variables := env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL
test: all $(HOST_BUILD)/CMakeCache.txt
	+cmake --build $(HOST_BUILD) $(cmake_jobs)
	cd $(HOST_BUILD) && $(without_make_variables) ctest --output-on-failure -j$(JOBS)

# The fuzzer is built with clang; tests/fuzz/run_fuzz.sh owns how.
fuzz: | packages
	bash $(ROOT)/tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS)

bench: all $(HOST_BUILD)/CMakeCache.txt
	+cmake --build $(HOST_BUILD) $(cmake_jobs)
	bash $(ROOT)/bench/run_bench.sh

clean:
	rm -rf $(BUILD)

FORCE:
