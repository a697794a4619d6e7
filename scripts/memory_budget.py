"""How much memory a build or a test run may use here: what the system has
available, bounded by the memory limit of every cgroup (v1 or v2) this
process runs in, less what memory-gated compiles already started have still
to take. Read by scripts/build-jobs and scripts/memory-gate."""

import fcntl
import os
import time

MB = 1024 * 1024
# Left to the rest of the machine whatever the build does.
RESERVE_MB = 768
# Shared by every build of the user's on the machine.
GATE_FOLDER = os.environ.get("COFFER_MEMORY_GATE_FOLDER") or f"/tmp/tallyfern-memory-gate-{os.getuid()}"


def _read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def _number(path):
    text = _read(path)
    if text is None:
        return None
    text = text.strip()
    if text == "max":
        return None
    try:
        return int(text)
    except ValueError:
        return None


def _stat_field(path, names):
    text = _read(path)
    if text is None:
        return 0
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] in names:
            return int(parts[1])
    return 0


def _cgroup_folders():
    """(version, folder) of this process's memory cgroup and each above it."""
    text = _read("/proc/self/cgroup") or ""
    found = []
    for line in text.splitlines():
        parts = line.split(":", 2)
        if len(parts) != 3:
            continue
        _, controllers, path = parts
        if controllers == "" and os.path.exists("/sys/fs/cgroup/cgroup.controllers"):
            version, mount = 2, "/sys/fs/cgroup"
        elif "memory" in controllers.split(","):
            version, mount = 1, "/sys/fs/cgroup/memory"
        else:
            continue
        # Inside a cgroup namespace the mount's root is the process's own cgroup.
        relative = path.strip("/")
        while True:
            folder = os.path.join(mount, relative) if relative else mount
            if os.path.isdir(folder):
                found.append((version, folder))
            if not relative:
                break
            relative = os.path.dirname(relative)
    return found


def cgroup_room():
    """The memory left under the tightest cgroup limit (bytes), and that
    limit; (None, None) when no limit applies."""
    room, tightest = None, None
    for version, folder in _cgroup_folders():
        if version == 2:
            limit = _number(os.path.join(folder, "memory.max"))
            used = _number(os.path.join(folder, "memory.current"))
            cache = _stat_field(os.path.join(folder, "memory.stat"), ("inactive_file",))
        else:
            limit = _number(os.path.join(folder, "memory.limit_in_bytes"))
            used = _number(os.path.join(folder, "memory.usage_in_bytes"))
            cache = _stat_field(os.path.join(folder, "memory.stat"), ("total_inactive_file",))
        # v1 reports no limit as a huge number.
        if limit is None or used is None or limit >= 1 << 60:
            continue
        left = max(0, limit - used + cache)
        if room is None or left < room:
            room = left
        if tightest is None or limit < tightest:
            tightest = limit
    return room, tightest


def available_mb():
    """What may be used now (MB), and the cgroup limit (MB) or None."""
    available = None
    for line in (_read("/proc/meminfo") or "").splitlines():
        if line.startswith("MemAvailable:"):
            available = int(line.split()[1]) * 1024
    room, limit = cgroup_room()
    if available is None:
        available = room if room is not None else 1 << 62
    elif room is not None:
        available = min(available, room)
    return available // MB, (limit // MB if limit is not None else None)


def cores():
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def _tree_rss_mb(root, children):
    """Resident memory of `root` and its descendants (MB)."""
    total, todo, seen = 0, [root], set()
    while todo:
        pid = todo.pop()
        if pid in seen:
            continue
        seen.add(pid)
        text = _read(f"/proc/{pid}/statm")
        if text:
            total += int(text.split()[1]) * os.sysconf("SC_PAGE_SIZE")
        todo.extend(children.get(pid, ()))
    return total // MB


def _children():
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        text = _read(f"/proc/{name}/stat")
        if not text:
            continue
        # The command name may hold spaces and parentheses: the fields follow the last ')'.
        fields = text[text.rfind(")") + 2 :].split()
        if len(fields) > 1:
            children.setdefault(int(fields[1]), []).append(int(name))
    return children


def _alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


class Gate:
    """The compiles started through the gate on this machine (by this user),
    each with the memory it may take, and those waiting, in the order they
    came. A compile starts once what is available, less what those started
    still have to take and what those waiting before it need, holds its own
    estimate; or at once when none runs and none waits before it, so that a
    build always moves. Waiting in turn, a large compile is never kept out
    by a stream of smaller ones."""

    def __init__(self):
        os.makedirs(GATE_FOLDER, mode=0o700, exist_ok=True)
        self.lock_path = os.path.join(GATE_FOLDER, "lock")
        self.list_path = os.path.join(GATE_FOLDER, "started")
        self.queue_path = os.path.join(GATE_FOLDER, "waiting")

    @staticmethod
    def _entries(path):
        """Lines of "pid MB", in the file's order."""
        entries = []
        for line in (_read(path) or "").splitlines():
            parts = line.split()
            if len(parts) == 2 and parts[0].isdigit() and parts[1].isdigit():
                entries.append((int(parts[0]), int(parts[1])))
        return entries

    @staticmethod
    def _write(path, entries):
        temporary = path + f".{os.getpid()}"
        with open(temporary, "w") as f:
            f.writelines(f"{pid} {mb}\n" for pid, mb in entries)
        os.replace(temporary, path)

    def _locked(self):
        handle = open(self.lock_path, "a")
        fcntl.flock(handle, fcntl.LOCK_EX)
        return handle

    def try_start(self, pid, estimate_mb):
        handle = self._locked()
        try:
            started = [e for e in self._entries(self.list_path) if e[0] != pid and _alive(e[0])]
            waiting = [e for e in self._entries(self.queue_path) if _alive(e[0])]
            if not any(e[0] == pid for e in waiting):
                waiting.append((pid, estimate_mb))
            ahead = []
            for entry in waiting:
                if entry[0] == pid:
                    break
                ahead.append(entry)
            fits = not started and not ahead
            if not fits:
                children = _children()
                owed = sum(max(0, mb - _tree_rss_mb(p, children)) for p, mb in started)
                owed += sum(mb for _, mb in ahead)
                free, _ = available_mb()
                fits = free - owed >= estimate_mb + RESERVE_MB
            if fits:
                waiting = [e for e in waiting if e[0] != pid]
                started.append((pid, estimate_mb))
            self._write(self.queue_path, waiting)
            self._write(self.list_path, started)
            return fits
        finally:
            handle.close()

    def wait_to_start(self, pid, estimate_mb):
        delay = 0.2
        while not self.try_start(pid, estimate_mb):
            time.sleep(delay)
            delay = min(delay * 1.5, 2.0)

    def finish(self, pid):
        handle = self._locked()
        try:
            started = [e for e in self._entries(self.list_path) if e[0] != pid and _alive(e[0])]
            self._write(self.list_path, started)
        finally:
            handle.close()
