#!/usr/bin/python3
"""accessible_tree.py PID [--focused]: the accessibility tree of the program with that
process id, as a screen reader reads it over AT-SPI: one line per node, "role<TAB>name",
depth first; with --focused only the node that has the keyboard focus. Exits 3 when no
application of that process is on the bus, 2 when AT-SPI is missing."""
import sys

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
except (ImportError, ValueError) as error:
    print(f"accessible_tree: no AT-SPI binding: {error}", file=sys.stderr)
    sys.exit(2)

# A dialog holds some hundred nodes; a tree much deeper or wider than that is not the
# program's, and a cycle must not hang the reader.
MAX_NODES = 5000


def walk(node, out, seen, focused_only=False):
    if node is None or len(seen) >= MAX_NODES:
        return
    # Nodes of one application differ by their object path.
    key = getattr(node, "path", None) or id(node)
    if key in seen:
        return
    seen.add(key)
    try:
        role = node.get_role_name()
        name = node.get_name() or ""
        count = node.get_child_count()
    except Exception:  # a node that went while it was read
        return
    try:
        focused = node.get_state_set().contains(Atspi.StateType.FOCUSED)
    except Exception:
        focused = False
    if focused or not focused_only:
        out.append(f"{role}\t{name}")
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except Exception:
            continue
        walk(child, out, seen, focused_only)


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    lines = []
    found = False
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        try:
            if application is None or application.get_process_id() != pid:
                continue
        except Exception:
            continue
        found = True
        walk(application, lines, set(), "--focused" in sys.argv[2:])
    if not found:
        sys.exit(3)
    print("\n".join(lines))


main()
