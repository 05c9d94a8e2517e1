#!/usr/bin/env python3
"""Finds source files that use what another header declares without including it, directly
or through the headers they include:
  - a Qt class named in the file (QCheckBox);
  - a class reached through a member or a getter that a header of this tree declares as a
    pointer to it (window->cbxConvAway->isChecked());
  - a variable or a function a header of this tree declares at namespace level (DateFormat).

The test build compiles with precompiled headers and in batches of files, which hide such a
file: it builds there and fails where it is compiled alone (the default build). Compiling
every file alone takes about six minutes on two cores; following the includes as text takes
seconds. Conditional includes count as taken, and a name two headers declare is left out, so
the check can miss a fault; it reports none that is not there in this tree.

Usage: include-check.py SOURCE_ROOT QT_HEADERS_DIR
Exit code 1 and one line per use when a file misses an include.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_NAME = re.compile(r'\bQ[A-Z][A-Za-z0-9]*\b')
# Comments and literals: a class named there is not used.
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|R"(?P<d>[^(]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
SOURCE_FOLDERS = ('activities', 'client', 'clock', 'companions', 'exchange', 'foundation', 'link',
                  'platform', 'protocol', 'reminders', 'settings', 'tests', 'tools', 'bench', 'cmake')


class Includes:
    def __init__(self, root, qt):
        self.root = root
        self.qt = qt
        self.qt_modules = [os.path.join(qt, d) for d in sorted(os.listdir(qt))
                           if os.path.isdir(os.path.join(qt, d))]
        self.direct = {}
        self.closures = {}
        self.texts = {}
        self.named = {}
        self.declared_in = {}

    def resolve(self, including, kind, name):
        here = os.path.dirname(including)
        candidates = []
        if kind == '"':
            candidates.append(os.path.join(here, name))
            candidates.append(os.path.join(self.root, name))
        candidates.append(os.path.join(self.qt, name))
        candidates.extend(os.path.join(m, name) for m in self.qt_modules)
        if kind == '<':
            candidates.append(os.path.join(here, name))
        for c in candidates:
            if os.path.isfile(c):
                return os.path.realpath(c)
        return None

    def of(self, path):
        if path not in self.direct:
            text = self.text(path)
            found = []
            for kind, name in INCLUDE.findall(text):
                r = self.resolve(path, kind, name)
                if r:
                    found.append(r)
            self.direct[path] = found
        return self.direct[path]

    def text(self, path):
        if path not in self.texts:
            try:
                with open(path, encoding='utf-8', errors='replace') as f:
                    self.texts[path] = f.read()
            except OSError:
                self.texts[path] = ''
        return self.texts[path]

    def names(self, path):
        """The Qt names a header declares only (class QCheckBox;) and the type names it
        defines as another's (using QVariantMap = ...)."""
        if path not in self.named:
            t = self.text(path)
            declared = set(re.findall(r'\bclass\s+(Q\w+)\s*;', t))
            declared |= set(re.findall(r'QT_FORWARD_DECLARE_CLASS\(\s*(Q\w+)\s*\)', t))
            aliases = set(re.findall(r'\busing\s+(Q\w+)\s*=', t))
            aliases |= set(re.findall(r'\btypedef\b[^;{}]*?\b(Q\w+)\s*;', t))
            self.named[path] = (declared, aliases)
        return self.named[path]

    def declares(self, path, name):
        return name in self.names(path)[0]

    def defines_alias(self, path, name):
        return name in self.names(path)[1]

    def declared(self, path):
        if path not in self.declared_in:
            self.declared_in[path] = declared_names(NOISE.sub(' ', self.text(path)), parameters=False)
        return self.declared_in[path]

    def closure(self, path):
        if path in self.closures:
            return self.closures[path]
        seen = {path}
        todo = [path]
        while todo:
            p = todo.pop()
            for q in self.of(p):
                if q not in seen:
                    seen.add(q)
                    # A header whose closure is known brings all of it at once.
                    if q in self.closures:
                        seen |= self.closures[q]
                    else:
                        todo.append(q)
        self.closures[path] = seen
        return seen


def only_pointed_to(text, name):
    uses = list(re.finditer(r'\b' + name + r'\b', text))
    pointed = [u for u in uses if re.match(r'\s*[*&]', text[u.end():])
               and not re.search(r'\b(findChild|findChildren|qobject_cast|dynamic_cast|static_cast|'
                                 r'qvariant_cast|value)\s*<\s*(const\s+)?$',
                                 text[max(0, u.start() - 40):u.start()])]
    declared = [u for u in uses if re.search(r'\bclass\s+$', text[max(0, u.start() - 16):u.start()])]
    return len(pointed) + len(declared) == len(uses)


POINTER_MEMBERS = re.compile(r'\b([A-Z]\w*)\s*\*\s*\w+(?:\s*=\s*nullptr)?(?:\s*,\s*\*\s*\w+(?:\s*=\s*nullptr)?)*\s*;')


POINTER_FUNCTIONS = re.compile(r'\b([A-Z]\w*)\s*\*\s*(\w+)\s*\(\s*\)')


def check_members(root, path, text, have, includes, classes):
    """A file that reaches through a member or a getter another header declares as a
    pointer to a class (window->cbxConvAway->isChecked(), w->CurrentYear()->grid) needs that
    class's header too."""
    members = {}
    for header in have:
        if not header.startswith(root + os.sep) or not header.endswith('.h'):
            continue
        body = NOISE.sub(' ', includes.text(header))
        for m in POINTER_MEMBERS.finditer(body):
            if m.group(1) not in classes:
                continue
            for name in re.findall(r'\*\s*(\w+)', m.group(0)):
                members.setdefault(name, set()).add(m.group(1))
        for m in POINTER_FUNCTIONS.finditer(body):
            if m.group(1) in classes:
                members.setdefault(m.group(2) + '()', set()).add(m.group(1))
    faults = 0
    reported = set()
    for m in re.finditer(r'(?:->|\.)\s*(\w+)\s*(\(\s*\))?\s*->', text):
        types = members.get(m.group(1) + ('()' if m.group(2) else ''))
        if not types or any(classes[t] in have for t in types) or m.group(1) in reported:
            continue
        reported.add(m.group(1))
        line = 1 + text[:m.start()].count('\n')
        first = sorted(types)[0]
        header = (f'"{os.path.relpath(classes[first], root)}"' if classes[first].startswith(root + os.sep)
                  else f'<{first}>')
        print(f'{os.path.relpath(path, root)}:{line}: {m.group(1)} ({" or ".join(sorted(types))}) '
              f'is used without #include {header}')
        faults += 1
    return faults


def qt_classes(qt):
    """Class name -> the header that declares it, from Qt's forwarding headers (QCheckBox)."""
    classes = {}
    for module in sorted(os.listdir(qt)):
        folder = os.path.join(qt, module)
        if not os.path.isdir(folder):
            continue
        for name in os.listdir(folder):
            if not re.fullmatch(r'Q[A-Z][A-Za-z0-9]*', name):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                m = INCLUDE.search(f.read())
            if m:
                target = os.path.join(folder, m.group(2))
                if os.path.isfile(target):
                    classes[name] = os.path.realpath(target)
    return classes


def headers(root):
    """This tree's headers with their text, comments and literals left out."""
    for path in sources(root):
        if path.endswith('.h'):
            with open(path, encoding='utf-8', errors='replace') as f:
                yield path, NOISE.sub(' ', f.read())


def project_classes(root, qt_names):
    """Class name -> the header of this tree that defines it, for names only one header
    defines."""
    found = {}
    for path, text in headers(root):
        for name in re.findall(r'^(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{]', text, re.M):
            found.setdefault(name, set()).add(path)
    return {n: next(iter(p)) for n, p in found.items() if len(p) == 1 and n not in qt_names}


GLOBAL_PATTERNS = [
    # inline QString DateFormat = ...; extern int LanguageOffset;
    re.compile(r'^(?:inline|extern)\s+(?:const\s+|constexpr\s+)?[\w:<>,\s*&]*?\b([A-Za-z_]\w*)\s*(?:=|;|\{|\[)', re.M),
    # QString FormatDateTime(...);  bool IsWholeTreeFile(...)
    re.compile(r'^(?!(?:class|struct|enum|namespace|using|typedef|template|return|friend|static_assert|'
               r'public|private|protected|if|for|while|switch|case|else|do|Q_\w+)\b)'
               r'[A-Za-z_][\w:<>,*&]*(?:\s+[\w:<>,*&]+)*?[\s*&]+([A-Za-z_]\w*)\s*\(', re.M),
]
KEYWORDS = {'void', 'bool', 'char', 'short', 'long', 'float', 'double', 'auto', 'const', 'constexpr',
            'inline', 'static', 'extern', 'unsigned', 'signed', 'return', 'explicit', 'virtual',
            'override', 'final', 'noexcept', 'decltype', 'typename', 'operator', 'template', 'this'}
NOT_A_DECLARATION = r'(?!(?:return|case|else|throw|new|delete|sizeof|not|and|or|co_return|emit)\b)'


def project_globals(root):
    """Name -> the header of this tree that declares it at its top level (a variable or a
    function), for names only one header declares."""
    found = {}
    for path, text in headers(root):
        for pattern in GLOBAL_PATTERNS:
            for name in pattern.findall(text):
                if len(name) > 3 and not name.isupper() and not name.startswith('operator'):
                    found.setdefault(name, set()).add(path)
    return {n: next(iter(p)) for n, p in found.items() if len(p) == 1 and n not in KEYWORDS}


def declared_names(text, parameters=True):
    """The names text declares: variables, members, functions, enumerators, and with
    parameters the parameters of its functions (a header's are no names of its includers)."""
    names = {name for name, end in DECLARED.findall(text) if parameters or end in '=;({['}
    names |= set(TYPE_NAME.findall(text))
    for body in ENUM_BODY.findall(text):
        names |= set(re.findall(r'([A-Za-z_]\w*)\s*(?:=[^,]*)?(?:,|$)', body.strip()))
    for line in LISTED_LINE.findall(text):
        names |= set(re.findall(r',\s*[*&]*\s*([A-Za-z_]\w*)', line))
    return names


DECLARED = re.compile(r'\b' + NOT_A_DECLARATION + r'[A-Za-z_][\w:]*(?:<[^;{}]*?>)?[\s*&]+([A-Za-z_]\w*)\s*([=;({\[,)])')
TYPE_NAME = re.compile(r'\b(?:class|struct|union|namespace|enum(?:\s+class|\s+struct)?)\s+([A-Za-z_]\w*)')
ENUM_BODY = re.compile(r'\benum(?:\s+class|\s+struct)?\s*\w*\s*(?::\s*[\w:\s]+)?\s*\{([^}]*)\}')
# A declaration of several names (QString A, B, C;).
LISTED_LINE = re.compile(r'^\s*(?:(?:const|constexpr|static|inline|mutable)\s+)*[A-Za-z_][\w:]*(?:<[^;{}]*?>)?[\s*&]+'
                         r'[*&]*\w+\s*(?:=\s*[^,;()]*)?,[^;]*;', re.M)


def check_globals(root, path, text, have, includes, globals_of):
    """A variable or a function of another header used by its bare name needs that header;
    a name the file or a header of this tree it includes declares (a local, a parameter, a
    member of the same name) may be that one."""
    faults = 0
    # Capitalised: this tree's functions and variables at namespace level are, while a bare
    # lower-case name is mostly a member function of the class at hand (text(), label()).
    # A test's suite name is no use of what it is named after.
    text = re.sub(r'\b(?:TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P)\s*\(\s*\w+', ' ', text)
    used = set(re.findall(r'(?<![\w.>:])([A-Z]\w{3,})\b', text)) & globals_of.keys()
    if not used:
        return 0
    own = declared_names(text)
    for h in have:
        if h != path and h.startswith(root + os.sep):
            own |= includes.declared(h)
    for name in sorted(used):
        header = globals_of[name]
        if header in have or header == path or name in own:
            continue
        if re.search(r'[\[,]\s*&?' + name + r'\s*[\],]', text):
            continue
        m = re.search(r'(?<![\w.>:])' + name + r'\b', text)
        if not m:
            continue
        line = 1 + text[:m.start()].count('\n')
        print(f'{os.path.relpath(path, root)}:{line}: {name} is used without '
              f'#include "{os.path.relpath(header, root)}"')
        faults += 1
    return faults


def sources(root):
    for top in SOURCE_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if not d.startswith('build')]
            for f in files:
                if f.endswith(('.cpp', '.h')):
                    yield os.path.realpath(os.path.join(folder, f))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, qt = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    classes = qt_classes(qt)
    if not classes:
        print(f'no Qt class headers under {qt}', file=sys.stderr)
        return 2
    # This tree's class names repeat (a Cell in many files): they are followed only where a
    # file reaches through a member of another header's class.
    members_of = dict(classes)
    members_of.update(project_classes(root, classes))
    includes = Includes(root, qt)
    globals_of = project_globals(root)
    faults = 0
    checked = 0
    for path in sorted(sources(root)):
        checked += 1
        with open(path, encoding='utf-8', errors='replace') as f:
            text = NOISE.sub(' ', f.read())
        used = set(QT_NAME.findall(text)) & classes.keys()
        have = includes.closure(path)
        for name in sorted(used):
            if classes[name] in have:
                continue
            # A type name Qt defines elsewhere than in its forwarding header (QVariantMap).
            if any(includes.defines_alias(h, name) for h in have):
                continue
            # A header may name a class it declares itself (class QCheckBox;), and point to
            # one that a header it includes declares; a cast or a search there
            # (findChild<QCheckBox *>) or a value needs the whole class.
            if path.endswith('.h') and (includes.declares(path, name) or (
                    only_pointed_to(text, name) and any(includes.declares(h, name) for h in have))):
                continue
            line = 1 + text[:re.search(r'\b' + name + r'\b', text).start()].count('\n')
            print(f'{os.path.relpath(path, root)}:{line}: {name} is used without '
                  f'#include <{name}>')
            faults += 1
        if path.endswith('.cpp'):
            faults += check_members(root, path, text, have, includes, members_of)
        faults += check_globals(root, path, text, have, includes, globals_of)
    print(f'{checked} files checked, {faults} uses without their include')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
