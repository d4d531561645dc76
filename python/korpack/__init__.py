"""Price histories as numpy arrays: record files (.fxh) and history texts (.asc), read and
written by exactly the rules of the programs korpack and kordump.

>>> records = korpack.read_asc(b"18/08/2009 14:05:09 8712 8715\\r\\n")
>>> records.tolist()
[(20090818, 50709, 8712, 8715)]
>>> korpack.to_datetime64(records)
array(['2009-08-18T14:05:09'], dtype='datetime64[s]')
"""

# The conversions are the compiled extension korpack._korpack, typed by its stub
# _korpack.pyi; every public name of it is a name of the package.
from korpack._korpack import *  # noqa: F403
from korpack._korpack import __version__ as __version__
from korpack._many import read_many as read_many
# Records as pandas DataFrames and back (pandas is imported when they are called); the Dask
# readers are the submodule korpack.dask, imported by `import korpack.dask`.
from korpack._frames import from_frame as from_frame
from korpack._frames import to_frame as to_frame
