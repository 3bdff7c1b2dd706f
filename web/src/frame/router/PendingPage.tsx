import { useMatches } from '@tanstack/react-router';
import { useLocale } from '../i18n/useLocale';
import { PageHeader } from '../ui/PageHeader';

/** A page whose screen is not built yet: its heading and nothing pretended below it. */
export function PendingPage() {
  const { t } = useLocale();
  const heading = useMatches({
    select: (matches) => matches.findLast((match) => match.staticData?.heading)?.staticData.heading,
  });
  return heading ? <PageHeader title={t(heading)} /> : null;
}
