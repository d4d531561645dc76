"""Prints, one per line, where this interpreter looks for modules relative to an installation
prefix: first under the system's own prefix (/usr), then under any other prefix (/usr/local).
On Debian the first is its packages' directory, lib/python3/dist-packages, and the second the
interpreter's local one, lib/python3.X/dist-packages; elsewhere both are lib/python3.X/site-packages."""

import os
import sysconfig

schemes = sysconfig.get_scheme_names()
prefix_vars = {"base": "/prefix", "platbase": "/prefix"}
if "deb_system" in schemes:
    system = sysconfig.get_path("platlib", "deb_system", vars={"base": "/usr", "platbase": "/usr"})
    system = os.path.relpath(system, "/usr")
    local = sysconfig.get_path("platlib", "posix_local", vars={"base": "/usr", "platbase": "/usr"})
    local = os.path.relpath(local, "/usr/local")
else:
    scheme = "nt" if os.name == "nt" else "posix_prefix"
    system = local = os.path.relpath(
        sysconfig.get_path("platlib", scheme, vars=prefix_vars), "/prefix")
print(system.replace(os.sep, "/"))
print(local.replace(os.sep, "/"))
