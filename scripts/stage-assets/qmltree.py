"""Reads the QML that the asset import writes (one object header or property a line, lists
in brackets) into a tree, and writes a tree back out with four-space indentation."""
import re


class Obj:
    def __init__(self, kind):
        self.kind = kind
        self.props = []      # (name, value text) in order; value may span lines
        self.children = []

    def get(self, name):
        for k, v in self.props:
            if k == name:
                return v
        return None

    def set(self, name, value):
        for i, (k, _) in enumerate(self.props):
            if k == name:
                self.props[i] = (name, value)
                return
        self.props.append((name, value))

    def remove(self, name):
        self.props = [(k, v) for k, v in self.props if k != name]

    @property
    def id(self):
        return self.get("id")

    @property
    def name(self):
        v = self.get("objectName")
        return None if v is None else v.strip('"')

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


def parse(text):
    lines = [ln.rstrip() for ln in text.splitlines()]
    imports = [ln for ln in lines if ln.startswith("import ")]
    stack, root = [], None
    i = 0
    while i < len(lines):
        ln = lines[i].strip()
        i += 1
        if not ln or ln.startswith("import ") or ln.startswith("//"):
            continue
        m = re.match(r"^([A-Z][\w.]*) \{$", ln)
        if m:
            o = Obj(m.group(1))
            if stack:
                stack[-1].children.append(o)
            else:
                root = o
            stack.append(o)
            continue
        if ln == "}":
            stack.pop()
            continue
        m = re.match(r"^(property \w+ \w+|[\w.]+): (.*)$", ln)
        assert m, "unexpected line: " + ln
        key, value = m.group(1), m.group(2)
        if value.endswith("{"):  # an inline object value (animations: TimelineAnimation {)
            depth, body = 1, [value]
            while depth:
                nxt = lines[i].strip()
                i += 1
                depth += nxt.count("{") - nxt.count("}")
                body.append(nxt)
            value = "\n".join(body)
        elif value == "[":
            body = [value]
            while True:
                nxt = lines[i].strip()
                i += 1
                body.append(nxt)
                if nxt == "]":
                    break
            value = "\n".join(body)
        stack[-1].props.append((key, value))
    return imports, root


def _value_lines(value, pad):
    parts = value.split("\n")
    if len(parts) == 1:
        return [parts[0]]
    out = [parts[0]]
    depth = 1
    for p in parts[1:]:
        if p in ("]", "}") or p.startswith("}"):
            depth -= 1
        out.append(pad + "    " * depth + p)
        if p.endswith("{") or p == "[":
            depth += 1
    return out


def write(imports, root, header=None):
    out = []
    if header:
        out.extend(header)
    out.extend(imports)
    out.append("")

    def emit(o, level):
        pad = "    " * level
        out.append(pad + o.kind + " {")
        for k, v in o.props:
            vl = _value_lines(v, pad + "    ")
            out.append(pad + "    " + k + ": " + vl[0])
            out.extend(vl[1:])
        for c in o.children:
            emit(c, level + 1)
        out.append(pad + "}")
    emit(root, 0)
    return "\n".join(out) + "\n"
