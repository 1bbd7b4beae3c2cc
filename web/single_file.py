"""Writes torvelle.html: the whole built site in one file that opens by itself.

    python3 single_file.py SITE BOOT OUT WORK [FILES]

SITE is the built site (build-web/), BOOT the start module (web/single.js),
OUT the file to write, WORK a scratch folder, FILES the site's files as the
build lists them, a,b,c (every file of SITE when it is left out); $ESBUILD names esbuild when it is
not on the PATH. Every HTML page of SITE becomes
a view of the one file: index.html the default one, any other NAME.html the
view that the address names with «?NAME» (fiche.html: torvelle.html?fiche&…).
Each page's body goes into a template, its style sheets into style elements,
and every JavaScript module that the pages reach, statically or through
import(), into one module bundled by esbuild, kept gzip-compressed and
unpacked by a small loader when the file opens; an Emscripten engine (X.js
beside X.wasm, or a loader of one's own that takes {wasmBinary}) gets its
WebAssembly inlined, so that nothing is fetched.
Links to the site's other files become data: addresses that download them.

The build fails, saying why, when something would still be fetched: a module
that is not bundled (an import() of a computed name, a script of another
kind), a page's reference to a file that is not in the site, a module that
names a page by its file, a style sheet's url() or @import. The file's Content-Security-Policy allows its inline script
and style elements by their SHA-256 hashes, WebAssembly, and data: images.
"""
import base64
import gzip
import hashlib
import html
import json
import mimetypes
import os
import re
import shutil
import subprocess
import sys

DEFAULT_PAGE = "index.html"
# What a page's head may hold beside its own module scripts and style
# sheets: what the single file takes along, and what only a served site needs.
KEPT_META = ("charset", "viewport", "description", "theme-color")
SERVED_ONLY_LINKS = ("modulepreload", "preload", "manifest", "apple-touch-icon")
URL_ATTRIBUTES = ("href", "src", "data-href", "data-session-href")
# Modules that make a SCORM package from the site's files (named there as the
# package's contents); the single file, which has no such files, hides their form.
PACKAGE_MODULES = ("scorm-package.js", "scorm-form.js")

TAG = re.compile(r"<(/?)([a-zA-Z][\w-]*)((?:\s+[^\s=>]+(?:=\"[^\"]*\")?)*)\s*/?>")
ATTRIBUTE = re.compile(r"([^\s=>]+)(?:=\"([^\"]*)\")?")


class Refused(Exception):
    """Something of the site that the single file cannot carry."""


def attributes(text):
    return {name: html.unescape(value) if value is not None else ""
            for name, value in ATTRIBUTE.findall(text)}


def attribute_text(attrs):
    return "".join(f" {name}" if value == "" and name in ("download", "hidden", "disabled",
                                                           "checked", "readonly", "required")
                   else f' {name}="{html.escape(value, quote=True)}"'
                   for name, value in attrs.items())


def data_url(path):
    kind = mimetypes.guess_type(path)[0] or "application/octet-stream"
    with open(path, "rb") as f:
        return f"data:{kind};base64,{base64.b64encode(f.read()).decode()}"


def csp_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


class Site:
    def __init__(self, root, output, files=None):
        self.root = root
        # The build's own list when it gives one, so that a file left in the
        # folder by an older build is not taken for part of the site.
        self.files = sorted(files if files is not None else
                            (f for f in os.listdir(root) if f != output))
        self.pages = [f for f in self.files if f.endswith(".html")]
        if DEFAULT_PAGE not in self.pages:
            raise Refused(f"no {DEFAULT_PAGE} in {root}")
        self.pages.remove(DEFAULT_PAGE)
        self.pages.insert(0, DEFAULT_PAGE)

    def path(self, name, page):
        """The file of the site that a page names in its head, or the build fails."""
        name = name.removeprefix("./")
        if name not in self.files or not os.path.isfile(os.path.join(self.root, name)):
            raise Refused(f"{page}: {name} is not a file of the site")
        return os.path.join(self.root, name)

    def view_of(self, page):
        return "index" if page == DEFAULT_PAGE else page[:-len(".html")]

    def address(self, value, page, attribute):
        """What a page's reference becomes in the single file, with any attributes to add."""
        if re.match(r"^([a-z][a-z0-9+.-]*:|#)", value, re.IGNORECASE):
            return value, {}
        path, _, query = value.partition("?")
        path = path.removeprefix("./")
        if path in ("", DEFAULT_PAGE):
            return "?" + query, {}
        if path in self.pages:
            view = self.view_of(path)
            return f"?{view}" + (f"&{query}" if query else ""), {}
        file = os.path.join(self.root, path)
        if query or path not in self.files or not os.path.isfile(file):
            raise Refused(f"{page}: {attribute}=\"{value}\" is not a file of the site")
        if attribute == "href":
            # Opened from a file, a link to a document downloads it.
            return data_url(file), {"download": os.path.basename(path)}
        return data_url(file), {}


def read_page(site, page):
    """The page's head elements, its body rewritten for the single file, its modules."""
    with open(os.path.join(site.root, page), encoding="utf-8") as f:
        text = f.read()
    head = re.search(r"<head>(.*)</head>", text, re.DOTALL)
    body = re.search(r"<body>(.*)</body>", text, re.DOTALL)
    if not head or not body:
        raise Refused(f"{page}: no <head> or <body>")
    found = {"meta": [], "title": "", "styles": [], "modules": [], "icons": [],
             "html": attributes(re.search(r"<html([^>]*)>", text).group(1))}
    title = re.search(r"<title>(.*?)</title>", head.group(1), re.DOTALL)
    found["title"] = html.unescape(title.group(1)) if title else ""
    for match in TAG.finditer(head.group(1)):
        closing, tag, attrs = match.group(1), match.group(2).lower(), attributes(match.group(3))
        if closing or tag == "title":
            continue
        if tag == "meta":
            if "http-equiv" in attrs:
                continue  # the single file has its own policy
            key = "charset" if "charset" in attrs else attrs.get("name")
            if key not in KEPT_META:
                raise Refused(f"{page}: a <meta> the single file does not know: {match.group(0)}")
            found["meta"].append((key, attrs))
        elif tag == "link":
            rel = attrs.get("rel", "")
            if rel == "stylesheet":
                found["styles"].append(attrs["href"])
            elif rel == "icon":
                found["icons"].append(attrs)
            elif rel not in SERVED_ONLY_LINKS:
                raise Refused(f"{page}: a <link rel=\"{rel}\"> the single file does not know")
        elif tag == "script":
            if attrs.get("type") != "module" or "src" not in attrs:
                raise Refused(f"{page}: a script that is not a module file: {match.group(0)}")
            found["modules"].append(attrs["src"].removeprefix("./"))
        else:
            raise Refused(f"{page}: <{tag}> in the head")

    def rewrite(match):
        closing, tag, text_attrs = match.group(1), match.group(2), match.group(3)
        if tag.lower() == "script":
            raise Refused(f"{page}: a script in the body")
        if closing or not any(a in text_attrs for a in URL_ATTRIBUTES):
            return match.group(0)
        attrs = attributes(text_attrs)
        for name in URL_ATTRIBUTES:
            if name in attrs:
                attrs[name], added = site.address(attrs[name], page, name)
                if added:
                    attrs.pop("target", None)
                    attrs.pop("rel", None)
                    attrs.update(added)
        return f"<{tag}{attribute_text(attrs)}>"

    found["body"] = TAG.sub(rewrite, body.group(1)).strip()
    if re.search(r"<[^>]*\sstyle=\"", found["body"]):
        raise Refused(f"{page}: a style attribute, which the policy refuses")
    return found


def inline_css(site, name, page):
    with open(site.path(name, page), encoding="utf-8") as f:
        css = f.read()
    for url in re.findall(r"url\(\s*['\"]?([^'\")]*)", css):
        if not url.startswith("data:"):
            raise Refused(f"{name}: url({url}) would be fetched")
    if re.search(r"@import\b", css):
        raise Refused(f"{name}: @import would be fetched")
    return css


def engine_wrapper(stem, wasm):
    """X.js for the bundle: Emscripten's factory, given its WebAssembly.

    The WebAssembly goes in gzip-compressed (a third of its size) and the
    browser's own DecompressionStream unpacks it when the engine starts."""
    packed = gzip.compress(wasm, compresslevel=9, mtime=0)
    encoded = base64.b64encode(packed).decode()
    return (f"// {stem}.js with {stem}.wasm inside, compressed: the factory gets the bytes and "
            "fetches nothing.\n"
            f"import factory from './{stem}.emscripten.js';\n\n"
            "// Decoded only when the engine starts: an engine never used costs nothing.\n"
            "const unpack = () =>\n"
            f"  new Response(new Blob([bytesOf('{encoded}')]).stream()\n"
            "    .pipeThrough(new DecompressionStream('gzip')))\n"
            "    .arrayBuffer()\n"
            "    .then((bytes) => new Uint8Array(bytes));\n\n"
            "function bytesOf(text) {\n"
            "  const binary = atob(text);\n"
            "  const bytes = new Uint8Array(binary.length);\n"
            "  for (let k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);\n"
            "  return bytes;\n"
            "}\n\n"
            "export default async (settings = {}) =>\n"
            "  factory({ wasmBinary: await unpack(), ...settings });\n")


def packed(code):
    """A small module that unpacks `code`, kept gzip-compressed, and runs it.

    The modules, minified, are a third of their size compressed, which keeps
    the file light as the site grows; the browser's own DecompressionStream
    unpacks them, and they run as an inline module that the policy allows
    by its hash, as it allows this one."""
    encoded = base64.b64encode(gzip.compress(code.encode(), compresslevel=9, mtime=0)).decode()
    return ("const binary=atob('" + encoded + "');"
            "const packed=new Uint8Array(binary.length);"
            "for(let k=0;k<binary.length;++k)packed[k]=binary.charCodeAt(k);"
            "new Response(new Blob([packed]).stream().pipeThrough("
            "new DecompressionStream('gzip'))).text().then((code)=>{"
            "const script=document.createElement('script');script.type='module';"
            "script.textContent=code;document.head.append(script);});")


def bundle(site, boot, pages, work):
    """One module: the start module and every module the pages reach."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    scripts = [f for f in site.files if f.endswith(".js")]
    for name in scripts:
        shutil.copy(os.path.join(site.root, name), os.path.join(work, name))
    engines = []
    for name in site.files:
        if not name.endswith(".wasm"):
            continue
        stem = name[:-len(".wasm")]
        if f"{stem}.js" not in scripts:
            raise Refused(f"{name} has no {stem}.js to load it")
        os.rename(os.path.join(work, f"{stem}.js"), os.path.join(work, f"{stem}.emscripten.js"))
        with open(os.path.join(site.root, name), "rb") as f:
            wrapper = engine_wrapper(stem, f.read())
        with open(os.path.join(work, f"{stem}.js"), "w", encoding="utf-8") as f:
            f.write(wrapper)
        engines.append(stem)
    views = []
    for page, found in pages:
        load = "Promise.resolve()"
        for module in found["modules"]:
            if module not in scripts:
                raise Refused(f"{page}: its module {module} is not in the site")
            load += f".then(() => import('./{module}'))"
        views.append(f"  {json.dumps(site.view_of(page))}: {{ title: {json.dumps(found['title'])}, "
                     f"description: {json.dumps(found['description'])}, load: () => {load} }},")
    with open(os.path.join(work, "single-views.js"), "w", encoding="utf-8") as f:
        f.write("export default {\n" + "\n".join(views) + "\n};\n")
    shutil.copy(boot, os.path.join(work, "single-boot.js"))
    with open(os.path.join(work, "single-boot.js"), encoding="utf-8") as f:
        if "./single-views.js" not in f.read():
            raise Refused(f"{boot} does not import ./single-views.js")
    out = os.path.join(work, "bundle.js")
    meta = os.path.join(work, "meta.json")
    esbuild = os.environ.get("ESBUILD", "esbuild")
    run = subprocess.run([esbuild, "single-boot.js", "--bundle", "--format=esm", "--minify",
                          "--legal-comments=none", "--log-level=warning", f"--outfile={out}",
                          f"--metafile={meta}"], cwd=work, capture_output=True, text=True)
    if run.returncode != 0 or run.stderr.strip():
        raise Refused("esbuild: " + (run.stderr.strip() or f"exit status {run.returncode}"))
    with open(out, encoding="utf-8") as f:
        code = f.read().strip()
    # Every import() is now a call inside the bundle; one left would fetch.
    if re.search(r"\bimport\s*\(", code):
        raise Refused("a dynamic import() is left in the bundle: its module is not inlined")
    with open(meta, encoding="utf-8") as f:
        inputs = {os.path.normpath(p) for p in json.load(f)["inputs"]}
    workers = {found["html"].get("data-service-worker") for _, found in pages} - {None}
    left = sorted(name for name in scripts
                  if name not in inputs and f"{name[:-3]}.emscripten.js" not in inputs
                  and name not in workers)
    if left:
        raise Refused("modules of the site that no page reaches by a fixed import, "
                      f"so not in the single file: {', '.join(left)}")
    # An address written in a module would lead out of the single file. The
    # modules that make a package list the site's files as its contents, not
    # as addresses: the single file hides their form.
    for name in scripts:
        if name in PACKAGE_MODULES or name not in inputs:
            continue
        with open(os.path.join(site.root, name), encoding="utf-8") as f:
            source = f.read()
        for page in site.pages:
            if re.search(r"[\"'`](\./)?" + re.escape(page), source):
                raise Refused(f"{name} names {page}, which the single file does not have: "
                              "name it in the page instead (as «Fiche…» does with data-href)")
    if "</script" in code.lower():
        raise Refused("the bundle holds «</script», which would end its element")
    return code


def single_file(site_dir, boot, out, work, files=None):
    site = Site(site_dir, os.path.basename(out), files)
    pages = []
    for page in site.pages:
        found = read_page(site, page)
        found["description"] = next((a.get("content", "") for k, a in found["meta"]
                                     if k == "description"), "")
        pages.append((page, found))
    default = pages[0][1]
    code = bundle(site, boot, pages, work)

    styles = {}
    for page, found in pages:
        for name in found["styles"]:
            styles.setdefault(name, [page, []])[1].append(site.view_of(page))
    style_elements = []
    for name, (page, views) in styles.items():
        css = inline_css(site, name, page).strip()
        if "</style" in css.lower():
            raise Refused(f"{name} holds «</style»")
        style_elements.append((css, " ".join(views)))
    # A style sheet no page names is a module's, which switches it on by its
    # name (the bilan's, when it opens): inlined too, off until then.
    sheets = []
    for name in site.files:
        if name.endswith(".css") and name not in styles:
            css = inline_css(site, name, name).strip()
            if "</style" in css.lower():
                raise Refused(f"{name} holds «</style»")
            sheets.append((css, name))

    loader = packed(code)
    policy = "; ".join([
        "default-src 'none'",
        f"script-src {csp_hash(loader)} {csp_hash(code)} 'wasm-unsafe-eval'",
        "style-src " + " ".join(csp_hash(css) for css, _ in style_elements + sheets),
        "img-src data:",
        "object-src 'none'",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    head = []
    for key, attrs in default["meta"]:
        head.append(f"<meta{attribute_text(attrs)}>")
        if key == "viewport":
            head.append(f'<meta http-equiv="Content-Security-Policy" content="{policy}">')
    head.append(f"<title>{html.escape(default['title'])}</title>")
    for icon in default["icons"]:
        icon = dict(icon)
        icon["href"] = data_url(site.path(icon["href"], DEFAULT_PAGE))
        head.append(f"<link{attribute_text(icon)}>")
    for css, views in style_elements:
        head.append(f'<style data-views="{views}" media="not all">{css}</style>')
    for css, name in sheets:
        head.append(f'<style data-sheet="{html.escape(name)}" media="not all">{css}</style>')
    head.append(f'<script type="module">{loader}</script>')

    body = []
    for page, found in pages:
        body.append(f'<template id="view-{site.view_of(page)}">\n{found["body"]}\n</template>')
    noscript = re.search(r"<noscript>.*?</noscript>", default["body"], re.DOTALL)
    if noscript:
        body.append(noscript.group(0))
    lang = default["html"].get("lang", "fr")
    document = ("<!doctype html>\n"
                f'<html lang="{lang}">\n<head>\n' + "\n".join(head) + "\n</head>\n<body>\n"
                + "\n".join(body) + "\n</body>\n</html>\n")
    with open(out + ".part", "w", encoding="utf-8") as f:
        f.write(document)
    os.replace(out + ".part", out)


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    files = sys.argv[5].split(",") if len(sys.argv) == 6 else None
    try:
        single_file(*sys.argv[1:5], files)
    except Refused as why:
        print(f"single_file.py: {why}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
