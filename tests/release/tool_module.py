"""Loads a Python program of tools/ (they have no .py suffix) as a module, so
the tests call the very code the build runs."""
import importlib.machinery
import importlib.util
import os

SOURCE_DIRECTORY = os.environ.get(
    "GLIDE2X_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))


def load_tool(name):
    path = os.path.join(SOURCE_DIRECTORY, "tools", name)
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), path)
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module
