// DOS services: memory control blocks, the program segment prefix, file
// handles over the game folder, and the run-time's far heap.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ds/ds_machine.h"
#include "machine/mem.h"

// ---- Fixed places ------------------------------------------------------------
inline constexpr uint16_t PSP_SEG = 0x0FF0;          // program segment prefix
inline constexpr uint16_t FIRST_MCB_SEG = 0x0FEF;    // the program's memory control block
inline constexpr uint16_t DOS_MEM_TOP = 0xA000;      // conventional memory ends here
inline constexpr uint16_t PROGRAM_END_SEG = 0x5E96;  // first segment beyond the program (DGROUP's end)

// DOS error codes.
enum DosError : uint16_t {
  DOS_OK = 0,
  DOS_FILE_NOT_FOUND = 2,
  DOS_TOO_MANY_FILES = 4,
  DOS_ACCESS_DENIED = 5,
  DOS_INVALID_HANDLE = 6,
  DOS_NO_MEMORY = 8,
  DOS_INVALID_BLOCK = 9,
  DOS_INVALID_ACCESS = 12,
  DOS_SEEK_ERROR = 25,
};

void dos_init();

// ---- Memory control blocks ---------------------------------------------------
uint16_t dos_mem_resize(uint16_t segment, uint16_t paragraphs);
// First fit over the chain: the segment of a new block owned by `owner`, or 0.
uint16_t dos_mem_alloc_first_fit(uint16_t paragraphs, uint16_t owner);

// ---- Files -------------------------------------------------------------------
inline constexpr int DOS_HANDLES = 20;
uint16_t dos_open(farptr name, uint16_t mode, uint16_t* handle);
uint16_t dos_creat(farptr name, uint16_t attribute, uint16_t* handle);
uint16_t dos_read(uint16_t handle, farptr buffer, uint16_t count, uint16_t* done);
uint16_t dos_write(uint16_t handle, farptr buffer, uint16_t count, uint16_t* done);
uint16_t dos_close(uint16_t handle);
// Writes the file's buffered data and has the system put it on the disk.
uint16_t dos_commit(uint16_t handle);
int16_t dos_remove(farptr name);
uint16_t lib_seek(uint16_t handle, uint32_t offset);
// The same services for a name that the native code gives.
uint16_t dos_open_path(const char* name, uint16_t mode, uint16_t* handle);
uint16_t dos_creat_path(const char* name, uint16_t* handle);
int16_t dos_remove_path(const char* name);
// Renames a file of the game folder, replacing the target.
uint16_t dos_rename_path(const char* from, const char* to);
// Reads up to to.size() bytes into host memory.
uint16_t dos_read_buffer(uint16_t handle, std::span<uint8_t> to, uint16_t* done);

// A file written whole or not at all: the blocks go to NAME.$$$ beside the
// file (a left-over one is truncated), which is committed, closed and renamed
// over the file in whatever case that exists. On any failure the temporary
// file is removed and the file keeps its bytes.
struct DosChunk {
  farptr data;
  uint16_t count;
};
enum DosReplace : uint8_t { DOS_REPLACED = 0, DOS_REPLACE_NO_TEMP = 1, DOS_REPLACE_FAILED = 2 };
DosReplace dos_replace_file(const char* name, std::span<const DosChunk> chunks);
// The temporary file's name for a file name.
std::string dos_replace_temp_name(const char* name);

// A failure for the tests: the k-th write from now fails or moves only half
// its bytes, or the next commit, close or rename fails (after the close has
// closed the file). Once.
enum class DosFault : uint8_t { none, write, short_write, commit, close, rename };
void dos_fault_set(DosFault fault, int k = 1);
void dos_getdrive(uint16_t* drive);
// Closes every open file and forgets the handles (a new run, or the tests).
void dos_close_all();

// ---- The run-time's far heap ---------------------------------------------------
void dos_heap_init();  // no heap segments yet
farptr crt_fmalloc(uint32_t size);
void crt_ffree(farptr p);
