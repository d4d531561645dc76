"""The package's documentation: every function names its parameters (inspect.signature, as
editors and help() read them) and carries a short example, which runs as written."""

import doctest
import inspect

import pytest

import korpack

FUNCTIONS = sorted(name for name in dir(korpack)
                   if not name.startswith("_") and inspect.isroutine(getattr(korpack, name)))


def test_every_function_is_found():
    assert {"read_asc", "write_asc", "read_fxh", "write_fxh", "to_datetime64"} <= set(FUNCTIONS)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_the_function_names_its_parameters(name):
    parameters = inspect.signature(getattr(korpack, name)).parameters
    assert parameters
    assert all(parameter.kind in (inspect.Parameter.POSITIONAL_OR_KEYWORD,
                                  inspect.Parameter.KEYWORD_ONLY)
               for parameter in parameters.values())


def test_keywords_reach_the_function(tmp_path):
    records = korpack.read_asc(source=b"18/08/2009 14:05:09 8712 8715\r\n")
    korpack.write_asc(path=tmp_path / "a.asc", records=records, time_format="round-trip")
    korpack.write_fxh(records=records, path=tmp_path / "a.fxh")
    assert korpack.read_fxh(path=tmp_path / "a.fxh").tolist() == records.tolist()
    assert (tmp_path / "a.asc").read_bytes() == b"18/08/2009 14:05:09 8712 8715\r\n"
    with pytest.raises(TypeError):
        korpack.read_asc(path=b"")


@pytest.mark.parametrize("name", ["korpack"] + FUNCTIONS)
def test_the_example_runs_as_written(name, tmp_path, monkeypatch):
    """Each docstring holds an example (>>>), run in an empty directory of its own, where it
    may write its files."""
    target = korpack if name == "korpack" else getattr(korpack, name)
    finder = doctest.DocTestFinder(recurse=False)
    tests = finder.find(target, name, globs={"korpack": korpack})
    assert tests and tests[0].examples, f"{name}'s docstring has no example"
    monkeypatch.chdir(tmp_path)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for test in tests:
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
