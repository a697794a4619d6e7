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


def _limits():
    """(folder, limit, left) of each memory cgroup above this process that
    sets a limit, in bytes; left counts the cache it could drop."""
    found = []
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
        found.append((folder, limit, max(0, limit - used + cache)))
    return found


def cgroup_room():
    """The memory left under the tightest cgroup limit (bytes), and that
    limit; (None, None) when no limit applies."""
    found = _limits()
    if not found:
        return None, None
    return min(left for _, _, left in found), min(limit for _, limit, _ in found)


def memory_place():
    """Where this process's memory is counted: the folder of the cgroup whose
    limit leaves it the least room ("" when no limit applies), and its own
    memory cgroup's folder ("" when it has none)."""
    folders = _cgroup_folders()
    own = folders[0][1] if folders else ""
    found = _limits()
    if not found:
        return "", own
    return min(found, key=lambda f: f[2])[0], own


def _machine_available_mb():
    """What the whole machine has available (MB), every cgroup's use counted."""
    for line in (_read("/proc/meminfo") or "").splitlines():
        if line.startswith("MemAvailable:"):
            return int(line.split()[1]) // 1024
    return (1 << 62) // MB


def _room_mb(limit_folder):
    """The room left under the limit of one cgroup folder (MB), or None."""
    for folder, _, left in _limits():
        if folder == limit_folder:
            return left // MB
    return None


def available_mb():
    """What may be used now (MB), and the cgroup limit (MB) or None."""
    available = _machine_available_mb() * MB
    room, limit = cgroup_room()
    if room is not None:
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


def _within(folder, limit):
    """Whether a cgroup folder lies at or below a limit's folder."""
    return bool(folder) and (folder == limit or folder.startswith(limit.rstrip("/") + "/"))


class Gate:
    """The compiles started through the gate on this machine (by this user),
    each with the memory it may take and where that memory is counted, and
    those waiting, in the order they came. A compile starts once what is
    available, less what those started still have to take and what those
    waiting before it need, holds its own estimate; or at once when none
    runs and none waits before it, so that a build always moves. The
    machine's memory is charged with every compile started; a cgroup's room
    only with those that run in it, and a compile waits only behind those
    under the same limit, so builds under different limits never hold each
    other back. Waiting in turn, a large compile is never kept out by a
    stream of smaller ones.

    The lists keep the lines "pid MB" that every checkout's gate reads and
    writes; where each pid's memory is counted stands in a file of its own,
    so that an older checkout's gate, sharing the folder, keeps them whole."""

    def __init__(self):
        os.makedirs(GATE_FOLDER, mode=0o700, exist_ok=True)
        self.lock_path = os.path.join(GATE_FOLDER, "lock")
        self.list_path = os.path.join(GATE_FOLDER, "started")
        self.queue_path = os.path.join(GATE_FOLDER, "waiting")
        self.places_path = os.path.join(GATE_FOLDER, "places")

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
    def _write(path, lines):
        temporary = path + f".{os.getpid()}"
        with open(temporary, "w") as f:
            f.writelines(line + "\n" for line in lines)
        os.replace(temporary, path)

    def _places(self):
        """pid -> (limit folder, own folder); a pid missing runs under no limit."""
        places = {}
        for line in (_read(self.places_path) or "").splitlines():
            parts = line.split("\t")
            if len(parts) == 3 and parts[0].isdigit():
                places[int(parts[0])] = (parts[1], parts[2])
        return places

    def _locked(self):
        handle = open(self.lock_path, "a")
        fcntl.flock(handle, fcntl.LOCK_EX)
        return handle

    def _save(self, started, waiting, places):
        self._write(self.queue_path, [f"{pid} {mb}" for pid, mb in waiting])
        self._write(self.list_path, [f"{pid} {mb}" for pid, mb in started])
        kept = {pid for pid, _ in started} | {pid for pid, _ in waiting}
        self._write(
            self.places_path,
            [f"{pid}\t{limit}\t{own}" for pid, (limit, own) in places.items() if pid in kept],
        )

    def try_start(self, pid, estimate_mb, place=None):
        limit, own = place if place is not None else memory_place()
        handle = self._locked()
        try:
            started = [e for e in self._entries(self.list_path) if e[0] != pid and _alive(e[0])]
            waiting = [e for e in self._entries(self.queue_path) if _alive(e[0])]
            places = self._places()
            places[pid] = (limit, own)
            if not any(e[0] == pid for e in waiting):
                waiting.append((pid, estimate_mb))
            limit_of = lambda e: places.get(e[0], ("", ""))[0]  # noqa: E731
            ahead = []
            for entry in waiting:
                if entry[0] == pid:
                    break
                if limit_of(entry) == limit:
                    ahead.append(entry)
            fits = not any(limit_of(e) == limit for e in started) and not ahead
            if not fits:
                children = _children()
                owed = {e[0]: max(0, e[1] - _tree_rss_mb(e[0], children)) for e in started}
                queued = sum(e[1] for e in ahead)
                machine = _machine_available_mb() - sum(owed.values()) - queued
                fits = machine >= estimate_mb + RESERVE_MB
                if fits and limit:
                    room = _room_mb(limit)
                    if room is not None:
                        inside = [
                            e for e in started if _within(places.get(e[0], ("", ""))[1], limit)
                        ]
                        room -= sum(owed[e[0]] for e in inside) + queued
                        fits = room >= estimate_mb + RESERVE_MB
            if fits:
                waiting = [e for e in waiting if e[0] != pid]
                started.append((pid, estimate_mb))
            self._save(started, waiting, places)
            return fits
        finally:
            handle.close()

    def wait_to_start(self, pid, estimate_mb):
        place = memory_place()
        delay = 0.2
        while not self.try_start(pid, estimate_mb, place):
            time.sleep(delay)
            delay = min(delay * 1.5, 2.0)

    def finish(self, pid):
        handle = self._locked()
        try:
            started = [e for e in self._entries(self.list_path) if e[0] != pid and _alive(e[0])]
            waiting = [e for e in self._entries(self.queue_path) if _alive(e[0])]
            self._save(started, waiting, self._places())
        finally:
            handle.close()
