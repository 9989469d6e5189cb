/* The floors of a run over a drive's host folder, as tight as one thread allows, for the process
 * table to hold the tool against:
 *
 *   floors start         starts and exits (what any process pays)
 *   floors walk DIR      lists every folder with getdents64, subfolders by their d_type
 *   floors stat DIR      the walk and one fstatat per module (what an update must learn)
 *   floors read DIR      the walk and open, one read of the whole file, close per module
 *   floors probe DIR     the read, and open, one read of the start, close per other file (the
 *                        test for an NE file whatever its name, which the rebuild also makes)
 *   floors stamp DIR     the read, and one fstatat per other file (all a rebuild needs of the
 *                        other files of a folder that the last run knew unchanged)
 *
 * A module is a file whose name ends in .EXE, .DLL, .VBX or .OCX in any letter case. The counts
 * go to standard output, so that the work cannot be left out. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

enum Mode { kWalk, kStat, kRead, kProbe, kStamp };

struct Counts {
    uint64_t folders;
    uint64_t files;
    uint64_t modules;
    uint64_t bytes;
};

static char* s_buffer; /* one read buffer for the whole run, grown for a larger file */
static size_t s_capacity = 1 << 20;

static int IsModuleName(const char* name) {
    const size_t n = strlen(name);
    if (n < 4 || name[n - 4] != '.') {
        return 0;
    }
    const char* ext = name + n - 3;
    return strcasecmp(ext, "EXE") == 0 || strcasecmp(ext, "DLL") == 0 ||
           strcasecmp(ext, "VBX") == 0 || strcasecmp(ext, "OCX") == 0;
}

static void ReadWhole(int dirFd, const char* name, struct Counts* counts) {
    const int fd = openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return;
    }
    size_t used = 0;
    for (;;) {
        const ssize_t got = read(fd, s_buffer + used, s_capacity - used);
        if (got <= 0) {
            break;
        }
        used += (size_t)got;
        if (used < s_capacity) {
            break; /* a short read of a regular file is its end */
        }
        char* larger = realloc(s_buffer, s_capacity * 2);
        if (!larger) {
            break;
        }
        s_buffer = larger;
        s_capacity *= 2;
    }
    close(fd);
    counts->bytes += used;
}

/* As much of a file's start as an NE test reads at once. */
static void ReadStart(int dirFd, const char* name, struct Counts* counts) {
    const int fd = openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return;
    }
    char start[4096];
    const ssize_t got = read(fd, start, sizeof start);
    close(fd);
    counts->bytes += got > 0 ? (uint64_t)got : 0;
}

static void Walk(int dirFd, enum Mode mode, struct Counts* counts) {
    ++counts->folders;
    char listing[32768];
    ssize_t got;
    while ((got = getdents64(dirFd, listing, sizeof listing)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const struct dirent64* entry = (const struct dirent64*)(listing + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            unsigned char type = entry->d_type;
            struct stat st;
            if (type == DT_UNKNOWN && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_DIR) {
                const int sub =
                    openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
                if (sub >= 0) {
                    Walk(sub, mode, counts);
                    close(sub);
                }
                continue;
            }
            ++counts->files;
            if (!IsModuleName(name)) {
                if (mode == kProbe) {
                    ReadStart(dirFd, name, counts);
                } else if (mode == kStamp && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    counts->bytes += (uint64_t)st.st_size;
                }
                continue;
            }
            ++counts->modules;
            if (mode == kStat && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                counts->bytes += (uint64_t)st.st_size;
            } else if (mode == kRead || mode == kProbe || mode == kStamp) {
                ReadWhole(dirFd, name, counts);
            }
        }
    }
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "start") == 0) {
        return 0;
    }
    enum Mode mode;
    if (argc == 3 && strcmp(argv[1], "walk") == 0) {
        mode = kWalk;
    } else if (argc == 3 && strcmp(argv[1], "stat") == 0) {
        mode = kStat;
    } else if (argc == 3 && strcmp(argv[1], "read") == 0) {
        mode = kRead;
    } else if (argc == 3 && strcmp(argv[1], "probe") == 0) {
        mode = kProbe;
    } else if (argc == 3 && strcmp(argv[1], "stamp") == 0) {
        mode = kStamp;
    } else {
        fprintf(stderr, "usage: floors start | floors walk|stat|read|probe|stamp DIR\n");
        return 2;
    }
    s_buffer = malloc(s_capacity);
    const int root = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!s_buffer || root < 0) {
        perror(argv[2]);
        return 1;
    }
    struct Counts counts = {0, 0, 0, 0};
    Walk(root, mode, &counts);
    close(root);
    printf("folders %llu files %llu modules %llu bytes %llu\n", (unsigned long long)counts.folders,
           (unsigned long long)counts.files, (unsigned long long)counts.modules,
           (unsigned long long)counts.bytes);
    return 0;
}
