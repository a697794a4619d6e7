#!/usr/bin/env python3
"""Tests of the memory gate's bookkeeping (scripts/memory_budget.py), over a
gate folder of their own and memory figures set by each case."""

import os
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import memory_budget  # noqa: E402

CAPPED = "/sys/fs/cgroup/memory/capped"
UNCAPPED = ("", "/sys/fs/cgroup/memory/other")
INSIDE = (CAPPED, CAPPED + "/build")


class GateTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        patches = [
            mock.patch.object(memory_budget, "GATE_FOLDER", self.folder.name),
            # Every pid below is alive and has taken nothing yet.
            mock.patch.object(memory_budget, "_alive", lambda pid: True),
            mock.patch.object(memory_budget, "_children", lambda: {}),
            mock.patch.object(memory_budget, "_tree_rss_mb", lambda pid, children: 0),
        ]
        for patch in patches:
            patch.start()
            self.addCleanup(patch.stop)
        self.addCleanup(self.folder.cleanup)
        self.gate = memory_budget.Gate()

    def memory(self, machine_mb, room_mb):
        machine = mock.patch.object(memory_budget, "_machine_available_mb", lambda: machine_mb)
        room = mock.patch.object(memory_budget, "_room_mb", lambda folder: room_mb)
        machine.start()
        room.start()
        self.addCleanup(machine.stop)
        self.addCleanup(room.stop)

    def test_steps_outside_a_cgroup_are_not_charged_to_its_room(self):
        # Machine: 20 GB; the capped cgroup: 6 GB of room.
        self.memory(20000, 6000)
        for pid in (10, 11, 12):
            self.assertTrue(self.gate.try_start(pid, 2700, UNCAPPED))
        self.assertTrue(self.gate.try_start(20, 2700, INSIDE))
        # A second one inside fits its room (6000 - 2700 - 768 < 2700 does not).
        self.assertFalse(self.gate.try_start(21, 2700, INSIDE))

    def test_the_machine_counts_every_step(self):
        self.memory(9000, 100000)
        self.assertTrue(self.gate.try_start(10, 2700, UNCAPPED))
        self.assertTrue(self.gate.try_start(11, 2700, UNCAPPED))
        self.assertTrue(self.gate.try_start(20, 2700, INSIDE))
        # 9000 - 3 * 2700 leaves no room on the machine, whatever the limit.
        self.assertFalse(self.gate.try_start(21, 1200, INSIDE))

    def test_waiting_under_one_limit_never_holds_back_another(self):
        self.memory(20000, 3000)
        self.assertTrue(self.gate.try_start(20, 2700, INSIDE))
        self.assertFalse(self.gate.try_start(21, 2700, INSIDE))
        # The capped step waits at the head of the queue; an uncapped one
        # passes it, and a smaller capped one does not.
        self.assertTrue(self.gate.try_start(10, 2700, UNCAPPED))
        self.assertFalse(self.gate.try_start(22, 100, INSIDE))

    def test_a_limit_with_nothing_running_starts_at_once(self):
        self.memory(1000, 500)
        self.assertTrue(self.gate.try_start(10, 2700, UNCAPPED))
        self.assertTrue(self.gate.try_start(20, 2700, INSIDE))
        self.assertFalse(self.gate.try_start(21, 2700, INSIDE))

    def test_the_lists_stay_readable_by_an_older_gate(self):
        # An older checkout's gate keeps only lines of "pid MB" when it
        # rewrites the lists: the places must stand apart or they are lost.
        self.memory(20000, 3000)
        self.assertTrue(self.gate.try_start(20, 2700, INSIDE))
        self.assertFalse(self.gate.try_start(21, 2700, INSIDE))
        for name in ("started", "waiting"):
            with open(os.path.join(self.folder.name, name)) as f:
                lines = f.read().splitlines()
            self.assertTrue(lines)
            self.assertTrue(all(len(line.split()) == 2 for line in lines), lines)
        self.assertFalse(self.gate.try_start(22, 100, INSIDE))

    def test_an_older_gates_lines_still_count(self):
        self.memory(4000, None)
        with open(os.path.join(self.folder.name, "started"), "w") as f:
            f.write("10 2700\n")
        self.assertFalse(self.gate.try_start(11, 2700, UNCAPPED))
        self.gate.finish(10)
        self.assertTrue(self.gate.try_start(11, 2700, UNCAPPED))


if __name__ == "__main__":
    unittest.main()
