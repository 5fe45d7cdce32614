"""Reads .github/workflows/ci.yml, as YAML, and prints, a line each, what the
rules a release depends on come to: when the workflow and the release job
run; whether the release waits for every job, and whether anything may fail
and the run go on or run after a failure; what each Linux job runs and in
which container; what the linux job uploads and the release job downloads,
checks and publishes; the pins and the permissions. The test compares that
reading with what a release needs. actionlint checks the expressions.

Usage: release_workflow.py WORKFLOW
"""

import re
import sys

import yaml

# The functions that let a job or step run after a failure.
STATUS_FUNCTIONS = re.compile(r"\b(always|failure|cancelled)\s*\(")


def needs_of(job):
    needs = job.get("needs", [])
    return [needs] if isinstance(needs, str) else list(needs)


def steps_doing(job, what):
    """Indexes of the job's steps whose `run` or `uses` holds WHAT."""
    return [i for i, step in enumerate(job.get("steps", []))
            if what in str(step.get("run", "")) + str(step.get("uses", ""))]


def main():
    with open(sys.argv[1], encoding="utf-8") as stream:
        workflow = yaml.safe_load(stream)
    jobs = workflow["jobs"]
    release = jobs["release"]
    builders = [name for name in jobs if name != "release"]
    steps = [(name, step) for name, job in jobs.items() for step in job.get("steps", [])]

    # YAML reads the key `on` as true. No filter: every push and pull request.
    triggers = workflow.get("on", workflow.get(True))
    print("on: " + (", ".join(f"{event}{' ' + str(sorted(triggers[event])) if triggers[event] else ''}"
                              for event in triggers) if isinstance(triggers, dict) else str(triggers)))
    # The release job runs on a tag vX.Y.Z only; every other job always.
    for name, job in jobs.items():
        if "if" in job:
            print(f"{name} runs if: {job['if']}")
    print("steps that run only if: " + (", ".join(
        f"{name} {step.get('name', step.get('uses'))}" for name, step in steps if "if" in step) or "none"))
    # The release waits for every job, each passed in full, and nothing runs
    # after a failure.
    waits = sorted(set(builders) - set(needs_of(release)))
    print("release waits for every other job" if not waits
          else "release does not wait for: " + " ".join(waits))
    going_on = [name for name, job in jobs.items() if job.get("continue-on-error")]
    going_on += [f"{name} step {step.get('name', step.get('uses'))}" for name, step in steps
                 if step.get("continue-on-error")]
    print("may fail and go on: " + (", ".join(going_on) or "nothing"))
    after_failure = [name for name, job in jobs.items() if STATUS_FUNCTIONS.search(str(job.get("if", "")))]
    after_failure += [f"{name} step {step.get('name', step.get('uses'))}" for name, step in steps
                      if STATUS_FUNCTIONS.search(str(step.get("if", "")))]
    print("runs after a failure: " + (", ".join(after_failure) or "nothing"))

    # Each Linux job runs in its release's container what CI checks there.
    for name in builders:
        image = (jobs[name].get("container") or {}).get("image")
        if image:
            commands = [str(step["run"]).strip() for step in jobs[name].get("steps", [])
                        if "run" in step and ".ci/" in str(step["run"])]
            environment = " ".join(f"{key}={value!r}" for key, value in
                                   sorted(jobs[name].get("env", {}).items()))
            print(f"{name} runs in {image}: " + " | ".join(commands)
                  + (f", with {environment}" if environment else ""))
    for step in jobs.get("linux", {}).get("steps", []):
        if "actions/upload-artifact" in str(step.get("uses", "")):
            given = step.get("with", {})
            print(f"linux uploads {given.get('path')} as '{given.get('name')}', "
                  f"if no files: {given.get('if-no-files-found', 'warn')}")

    # Every action runs as it was checked: pinned by its commit.
    loose = sorted({str(step["uses"]) for _, step in steps
                    if "uses" in step and not re.search(r"@[0-9a-f]{40}$", str(step["uses"]))})
    print("actions not pinned by a commit: " + (" ".join(loose) or "none"))
    top = workflow.get("permissions", {})
    print(f"permissions: workflow contents {top.get('contents', 'default')}, "
          f"release contents {release.get('permissions', {}).get('contents', 'inherited')}")
    writers = sorted(name for name in builders if "permissions" in jobs[name])
    print("jobs but release that set permissions: " + (" ".join(writers) or "none"))

    # The release publishes what the linux job uploaded, once both checks passed.
    uploads = {(name, step.get("with", {}).get("name")) for name in builders
               for step in jobs[name].get("steps", []) if "actions/upload-artifact" in str(step.get("uses", ""))}
    for step in release.get("steps", []):
        if "actions/download-artifact" in str(step.get("uses", "")):
            name = step.get("with", {}).get("name")
            made_by = sorted(job for job, upload in uploads if upload == name)
            print(f"release downloads '{name}' into {step.get('with', {}).get('path')}: "
                  + ("uploaded by " + " ".join(made_by) if made_by else "uploaded by no job"))
    create = steps_doing(release, "gh release create")
    for check in ("check_release_tag.sh", "check_release_packages.sh"):
        before = [i for i in steps_doing(release, check) if create and i < create[0]]
        print(f"{check}: " + ("runs before gh release create" if before
                              else "does not run before gh release create"))
    # Nothing runs after the release is made: a step that failed there would
    # fail the run with the release already published.
    after = [release["steps"][i].get("name", i) for i in range(create[0] + 1, len(release["steps"]))] \
        if create else []
    print("steps after gh release create: " + (", ".join(map(str, after)) or "none"))
    for i in create + steps_doing(release, "check_release_tag.sh"):
        step = release["steps"][i]
        files = " ".join(w for w in str(step.get("run", "")).split() if w.startswith("dist/"))
        print(f"step '{step.get('name')}' reads TAG={step.get('env', {}).get('TAG', '')}"
              + (f", publishes {files}" if files else ""))


main()
